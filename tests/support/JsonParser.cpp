/*
 * Parses strict JSON by recursive descent over a string_view held for the length of one static
 * parse call. value looks at the next character and hands over to object, array, string, literal
 * or number. object and array call value for each member and share m_depth, which limits nesting
 * to 100 levels. Every routine advances the one offset m_at, and peek returns '\0' past the end,
 * so lookahead never reads out of range. Every error goes through fail, which throws
 * std::runtime_error with the offset reached.
 */
#include "tests/support/JsonParser.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace tarvex::test {

JsonValue JsonParser::parse(std::string_view text) {
    JsonParser parser(text);
    parser.skipSpace();
    JsonValue result = parser.value();
    parser.skipSpace();
    // E.g. "1 2" parses 1, skips the space and stops at offset 2, which is not the end, so it
    // fails.
    if (parser.m_at != text.size()) parser.fail("text after the value");
    return result;
}

void JsonParser::fail(const char* what) const {
    throw std::runtime_error(std::string("JSON: ") + what + " at offset " + std::to_string(m_at));
}

char JsonParser::peek() const {
    // No caller treats '\0' as valid at that point, so running off the end lands in the caller's
    // error branch instead of reading past the text.
    return m_at < m_text.size() ? m_text[m_at] : '\0';
}

void JsonParser::skipSpace() {
    while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' ||
                                    m_text[m_at] == '\n' || m_text[m_at] == '\r'))
        ++m_at;
}

void JsonParser::literal(std::string_view word) {
    // substr clamps at the end of the text, so a cut-off "tru" compares unequal and fails. The
    // following character is not checked here: "trueX" is rejected later, by the caller's check
    // for ',' or the closing bracket, or by parse's trailing-text check.
    if (m_text.substr(m_at, word.size()) != word) fail("unknown literal");
    m_at += word.size();
}

JsonValue JsonParser::value() {
    if (m_at >= m_text.size()) fail("missing value");
    JsonValue v;
    // Any character not handled below, including ']' after a trailing comma in an array, goes to
    // number, which rejects it as a bad number.
    switch (peek()) {
    case '{':
        return object();
    case '[':
        return array();
    case '"':
        v.kind = JsonValue::Kind::String;
        v.string = string();
        return v;
    case 't':
        literal("true");
        v.kind = JsonValue::Kind::Boolean;
        v.boolean = true;
        return v;
    case 'f':
        literal("false");
        v.kind = JsonValue::Kind::Boolean;
        // The false value relies on the default of boolean being false.
        return v;
    case 'n':
        literal("null");
        // Null needs no assignment, since a default JsonValue already has kind Null.
        return v;
    default:
        v.kind = JsonValue::Kind::Number;
        v.number = number();
        return v;
    }
}

JsonValue JsonParser::object() {
    // The depth is raised before anything is read and lowered on each normal return; a failure
    // throws, so it is never restored. The 101st nested container fails.
    if (++m_depth > 100) fail("nesting too deep");
    JsonValue v;
    v.kind = JsonValue::Kind::Object;
    ++m_at; // {
    skipSpace();
    if (peek() == '}') {
        ++m_at;
        --m_depth;
        return v;
    }
    for (;;) {
        skipSpace();
        if (peek() != '"') fail("expected a key");
        std::string key = string();
        // find only sees members already pushed, so each key is checked against the earlier keys
        // of this object.
        if (v.find(key) != nullptr) fail("duplicate key");
        skipSpace();
        if (peek() != ':') fail("expected ':'");
        ++m_at;
        skipSpace();
        JsonValue member = value();
        // Key and value are pushed together only after the value parses, so keys[k] and values[k]
        // always stay paired.
        v.keys.push_back(std::move(key));
        v.values.push_back(std::move(member));
        skipSpace();
        // After a comma the loop requires a key, so a trailing comma as in {"a":1,} fails with
        // "expected a key".
        if (peek() == ',') {
            ++m_at;
            continue;
        }
        if (peek() != '}') fail("expected ',' or '}'");
        ++m_at;
        --m_depth;
        return v;
    }
}

JsonValue JsonParser::array() {
    if (++m_depth > 100) fail("nesting too deep");
    JsonValue v;
    v.kind = JsonValue::Kind::Array;
    ++m_at; // [
    skipSpace();
    if (peek() == ']') {
        ++m_at;
        --m_depth;
        return v;
    }
    for (;;) {
        skipSpace();
        v.items.push_back(value());
        skipSpace();
        if (peek() == ',') {
            ++m_at;
            continue;
        }
        if (peek() != ']') fail("expected ',' or ']'");
        ++m_at;
        --m_depth;
        return v;
    }
}

// Reads exactly four hex digits and leaves m_at after them; an end of text reads as '\0' and
// fails. E.g. "00e9" gives 0xE9.
unsigned JsonParser::hex4() {
    unsigned code = 0;
    for (int k = 0; k < 4; ++k, ++m_at) {
        const char c = peek();
        code <<= 4;
        if (c >= '0' && c <= '9')
            code |= static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            code |= static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            code |= static_cast<unsigned>(c - 'A' + 10);
        else
            fail("bad \\u escape");
    }
    return code;
}

// Callers pass at most 0x10FFFF, which the pair formula cannot exceed. E.g. 0xE9 takes the
// two-byte branch: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
void JsonParser::appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string JsonParser::string() {
    std::string out;
    // Entered with m_at on the opening quote; returns with m_at just past the closing one.
    ++m_at; // "
    for (;;) {
        if (m_at >= m_text.size()) fail("unterminated string");
        const auto c = static_cast<unsigned char>(m_text[m_at]);
        if (c == '"') {
            ++m_at;
            return out;
        }
        if (c < 0x20) fail("raw control character in a string");
        if (c == '\\') {
            ++m_at;
            // A backslash that ends the text reads '\0', which hits the unknown-escape branch.
            const char e = peek();
            ++m_at;
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned cp = hex4();
                if (cp >= 0xDC00 && cp <= 0xDFFF) fail("lone low surrogate");
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (m_text.substr(m_at, 2) != "\\u") fail("lone high surrogate");
                    m_at += 2;
                    const unsigned low = hex4();
                    if (low < 0xDC00 || low > 0xDFFF) fail("bad surrogate pair");
                    // E.g. D83D then DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x10000 + 0xF400 +
                    // 0x200 = 0x1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUtf8(out, cp);
                break;
            }
            default:
                fail("unknown escape");
            }
            continue;
        }
        // Well-formed UTF-8: the lead byte fixes the length and the continuation range.
        std::size_t length = 1;
        unsigned cp = c;
        if (c >= 0x80) {
            // Lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms, and 0xF5 and
            // above only values over 0x10FFFF, so they are rejected at once; bare continuation
            // bytes fall into the same failure.
            if (c >= 0xC2 && c <= 0xDF)
                length = 2, cp = c & 0x1F;
            else if (c >= 0xE0 && c <= 0xEF)
                length = 3, cp = c & 0x0F;
            else if (c >= 0xF0 && c <= 0xF4)
                length = 4, cp = c & 0x07;
            else
                fail("invalid UTF-8");
            if (m_at + length > m_text.size()) fail("truncated UTF-8");
            for (std::size_t k = 1; k < length; ++k) {
                const auto b = static_cast<unsigned char>(m_text[m_at + k]);
                if ((b & 0xC0) != 0x80) fail("invalid UTF-8");
                cp = (cp << 6) | (b & 0x3F);
            }
            // Indexed by sequence length. It rejects overlong forms such as E0 80 80, which
            // decodes to 0 and is below 0x800, and encoded surrogates such as ED A0 80, which
            // decodes to 0xD800.
            const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
            if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                fail("invalid UTF-8");
        }
        // Once validated, the original bytes are copied unchanged; ASCII takes this path with a
        // length of 1.
        out.append(m_text.substr(m_at, length));
        m_at += length;
    }
}

// First checks the JSON number grammar by moving m_at, then converts exactly that span with
// from_chars. A leading 0 ends the integer part, so "01" returns 0 and the '1' is rejected by the
// caller.
double JsonParser::number() {
    const std::size_t start = m_at;
    auto digits = [&] {
        const std::size_t from = m_at;
        while (peek() >= '0' && peek() <= '9') ++m_at;
        return m_at - from;
    };
    // A lone "-" then finds no digits and fails as a bad number.
    if (peek() == '-') ++m_at;
    if (peek() == '0') {
        ++m_at;
    } else if (digits() == 0) {
        fail("bad number");
    }
    if (peek() == '.') {
        ++m_at;
        if (digits() == 0) fail("no digits after the decimal point");
    }
    if (peek() == 'e' || peek() == 'E') {
        ++m_at;
        if (peek() == '+' || peek() == '-') ++m_at;
        if (digits() == 0) fail("no digits in the exponent");
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(m_text.data() + start, m_text.data() + m_at, value);
    // Checking that end reaches m_at means from_chars consumed the whole span the grammar
    // accepted. A value too large for a double, such as 1e400, fails through ec.
    if (ec != std::errc() || end != m_text.data() + m_at || !std::isfinite(value))
        fail("number out of range");
    return value;
}

} // namespace tarvex::test

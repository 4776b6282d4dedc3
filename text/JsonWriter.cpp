/*
 * Builds an indented JSON document in m_text through chained calls. Each value method first calls
 * beforeValue, which either keeps the value on its key's line or writes a comma, a line break and
 * indentation, and then appends the quoted or formatted text. A stack of per-container flags,
 * pushed by beginObject and beginArray and popped by close, records whether each open container
 * has anything in it and sets the indentation depth. m_afterKey links key() to the value that
 * follows it.
 */
#include "text/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace tarvex::text {

namespace {

// The length of the well-formed UTF-8 sequence at `at`, or 0 when the byte there starts
// none (overlong forms, surrogates and code points above U+10FFFF are not well formed).
std::size_t utf8Length(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[at + k]); };
    const unsigned char b0 = byte(0);
    std::size_t length = 0;
    // The second byte's range is narrowed per lead byte: E0 needs A0..BF (no overlong three-byte
    // forms), ED allows at most 9F (no surrogates), F0 needs at least 90 (no overlong four-byte
    // forms) and F4 allows at most 8F (nothing above U+10FFFF).
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (b0 < 0x80) return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the string is not well formed, so its lead byte is escaped
    // alone; this check comes before byte(1), so nothing past the end is read.
    if (at + length > s.size()) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
    return length;
}

void appendUnicodeEscape(std::string& out, unsigned char c) {
    static const char hex[] = "0123456789abcdef";
    out += "\\u00";
    out += hex[c >> 4];
    out += hex[c & 0xF];
}

} // namespace

std::string JsonWriter::quote(std::string_view value) {
    std::string out = "\"";
    for (std::size_t at = 0; at < value.size();) {
        const auto c = static_cast<unsigned char>(value[at]);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                appendUnicodeEscape(out, c);
            } else if (const std::size_t length = utf8Length(value, at); length > 0) {
                out.append(value.substr(at, length));
                at += length;
                continue;
            } else {
                appendUnicodeEscape(out, c); // a stray byte, read as Latin-1
            }
        }
        ++at;
    }
    return out + "\"";
}

std::string JsonWriter::formatNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char buffer[32];
    // With no format or precision, to_chars writes the shortest text that reads back to the same
    // double; an error falls back to null.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "null";
    return std::string(buffer, end);
}

std::string JsonWriter::formatSingle(double wide) {
    // Rounding to float first means a finite double beyond float's range, such as 1e39, becomes
    // infinite and is written as null.
    const auto value = static_cast<float>(wide);
    if (!std::isfinite(value)) return "null";
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "null";
    return std::string(buffer, end);
}

void JsonWriter::newLine() {
    m_text += '\n';
    // Two spaces per open container; close pops its level before calling this, so the closing
    // bracket lands at its parent's depth.
    m_text.append(2 * m_hasItems.size(), ' ');
}

void JsonWriter::beforeValue() {
    // A value after key() stays on the key's line, right after the ": ".
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // At top level there is no container, so no comma and no line break.
    if (m_hasItems.empty()) return;
    if (m_hasItems.back()) m_text += ',';
    m_hasItems.back() = true;
    newLine();
}

// Takes its place like a value (comma and new line), then sets m_afterKey so the next value call
// joins this line instead of starting a new member.
JsonWriter& JsonWriter::key(std::string_view name) {
    beforeValue();
    m_text += quote(name);
    m_text += ": ";
    m_afterKey = true;
    return *this;
}

void JsonWriter::close(char bracket) {
    // An empty container closes on its own line as {} or []; a filled one puts the bracket on a
    // new line. Trace: beginObject, key("a"), integer(1), endObject gives "{\n  \"a\": 1\n}\n".
    const bool hadItems = !m_hasItems.empty() && m_hasItems.back();
    if (!m_hasItems.empty()) m_hasItems.pop_back();
    if (hadItems) newLine();
    m_text += bracket;
    if (m_hasItems.empty()) m_text += '\n';
}

JsonWriter& JsonWriter::beginObject() {
    beforeValue();
    m_text += '{';
    // A new container starts with no items, so its first member gets no comma.
    m_hasItems.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    close('}');
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    beforeValue();
    m_text += '[';
    m_hasItems.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    close(']');
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view value) {
    beforeValue();
    m_text += quote(value);
    return *this;
}

JsonWriter& JsonWriter::number(double value) {
    beforeValue();
    m_text += formatNumber(value);
    return *this;
}

JsonWriter& JsonWriter::single(double value) {
    beforeValue();
    m_text += formatSingle(value);
    return *this;
}

JsonWriter& JsonWriter::integer(long long value) {
    beforeValue();
    m_text += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
    beforeValue();
    m_text += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    beforeValue();
    m_text += "null";
    return *this;
}

} // namespace tarvex::text

/*
 * Tests JsonWriter's quoting, number formatting and nesting by reading its output back with a
 * strict test parser. A separate test checks that this parser refuses malformed JSON, so a parse
 * without error is a real check. Number cases compare exact text first, then round-trip 2000
 * random doubles and floats.
 */
#include "text/JsonWriter.h"

#include "tests/support/JsonParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace {

using tarvex::test::JsonParser;
using tarvex::test::JsonValue;
using tarvex::text::JsonWriter;

struct QuoteCase {
    std::string text;
    const char* json;
};

// Every character JSON requires escaped, the short escapes, UTF-8 kept as it is, and
// bytes that are no UTF-8 taken as Latin-1.
TEST(JsonWriterTest, QuotesStrings) {
    // The case with the NUL is built with an explicit length, since a literal would end at the
    // NUL. The byte 0x7f is expected unescaped, because JSON only requires escaping below 0x20.
    // Literals are split after a hex escape because an escape keeps taking hex digits, and a
    // following b would join it.
    const QuoteCase cases[] = {
        {"", R"("")"},
        {"Bus 12    LV", R"("Bus 12    LV")"},
        {"a\"b\\c/d", R"("a\"b\\c/d")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\0\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
        {"K\xc3\xb8"
         "benhavn \xe2\x82\xac \xf0\x9f\x94\x8c",
         "\"K\xc3\xb8"
         "benhavn \xe2\x82\xac \xf0\x9f\x94\x8c\""},
        {"K\xf8"
         "ge",
         R"("K\u00f8ge")"},                                    // Latin-1 o-slash
        {"\xc3", R"("\u00c3")"},                               // truncated sequence
        {"\xc0\xaf", R"("\u00c0\u00af")"},                     // overlong "/"
        {"\xed\xa0\x80", R"("\u00ed\u00a0\u0080")"},           // a surrogate
        {"\xf4\x90\x80\x80", R"("\u00f4\u0090\u0080\u0080")"}, // above U+10FFFF
        {"\xe2\x82", R"("\u00e2\u0082")"},                     // cut short
    };
    for (const QuoteCase& c : cases) {
        const std::string quoted = JsonWriter::quote(c.text);
        EXPECT_EQ(quoted, c.json) << c.text;
        // What the strict parser reads back: the text itself when it was UTF-8.
        EXPECT_NO_THROW(JsonParser::parse(quoted)) << quoted;
    }
    // Read-back is compared for the quote, backslash and slash case and for the control-byte case,
    // whose escapes the parser must undo. Bytes taken as Latin-1 come back as different UTF-8, so
    // those cases cannot be compared.
    EXPECT_EQ(JsonParser::parse(JsonWriter::quote(cases[2].text)).string, cases[2].text);
    EXPECT_EQ(JsonParser::parse(JsonWriter::quote(cases[4].text)).string, cases[4].text);
}

TEST(JsonWriterTest, NumbersReadBackExactlyAndNonFiniteIsNull) {
    const struct {
        double value;
        const char* json;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0552, "1.0552"},
        {-15.08, "-15.08"},
        {0.1, "0.1"},
        {1e21, "1e+21"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::nan(""), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    // Each text is the shortest that reads back as the same double: 0.1 stays 0.1, -0 keeps its
    // sign, and large and tiny values take a signed exponent.
    for (const auto& c : cases) EXPECT_EQ(JsonWriter::formatNumber(c.value), c.json);
    const struct {
        float value;
        const char* json;
    } singles[] = {{1.0552F, "1.0552"},
                   {-15.08F, "-15.08"},
                   {12.70829F, "12.70829"},
                   {3.4028235e38F, "3.4028235e+38"},
                   {std::numeric_limits<float>::quiet_NaN(), "null"},
                   {-std::numeric_limits<float>::infinity(), "null"}};
    // A float is written with the shortest digits that identify it as a float, so 1.0552F prints
    // as 1.0552, not as the longer decimal of its widened double.
    for (const auto& c : singles) EXPECT_EQ(JsonWriter::formatSingle(c.value), c.json);

    // Any double: the strict parser reads the very same value back.
    std::mt19937_64 random(7);
    // The fixed seed gives the same 2000 values on every run. Each value is a mantissa times
    // 2^exponent, in both signs.
    std::uniform_int_distribution<int> exponent(-300, 300);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    for (int k = 0; k < 2000; ++k) {
        const double value = std::ldexp(mantissa(random), exponent(random));
        const JsonValue back = JsonParser::parse(JsonWriter::formatNumber(value));
        ASSERT_EQ(back.number, value) << JsonWriter::formatNumber(value);
        const auto single = static_cast<float>(value);
        // Values beyond the float range become infinity, which formatSingle writes as null, so
        // they are skipped. Underflow to a subnormal or zero stays finite and is checked.
        if (!std::isfinite(single)) continue;
        const JsonValue backSingle = JsonParser::parse(JsonWriter::formatSingle(single));
        // The parsed double is narrowed before comparing, so the text only needs to round to the
        // same float.
        ASSERT_EQ(static_cast<float>(backSingle.number), single)
            << JsonWriter::formatSingle(single);
    }
}

// Nesting and commas: empty and filled objects and arrays, keys before values.
TEST(JsonWriterTest, NestedDocumentParses) {
    // Each call returns the writer, so the document is built in one chain with keys placed before
    // their values.
    JsonWriter json;
    json.beginObject()
        .key("analysis")
        .string("powerflow")
        .key("converged")
        .boolean(true)
        .key("iterations")
        .integer(4)
        .key("loading_pct")
        .number(std::nan(""))
        .key("empty")
        .beginArray()
        .endArray()
        .key("none")
        .beginObject()
        .endObject()
        .key("buses")
        .beginArray();
    // bus / 100.0 divides in floating point; with an integer divisor all three voltages would be
    // 1.0.
    for (int bus = 1; bus <= 3; ++bus)
        json.beginObject()
            .key("number")
            .integer(bus)
            .key("v_pu")
            .number(1.0 + bus / 100.0)
            .endObject();
    json.endArray().key("last").null().endObject();
    const std::string& text = json.text();
    ASSERT_EQ(text.back(), '\n');
    const JsonValue doc = JsonParser::parse(text);
    EXPECT_EQ(doc.at("analysis").string, "powerflow");
    EXPECT_TRUE(doc.at("converged").boolean);
    EXPECT_EQ(doc.at("iterations").number, 4);
    EXPECT_TRUE(doc.at("loading_pct").isNull());
    EXPECT_TRUE(doc.at("empty").items.empty());
    EXPECT_EQ(doc.at("none").kind, JsonValue::Kind::Object);
    ASSERT_EQ(doc.at("buses").items.size(), 3u);
    EXPECT_EQ(doc.at("buses").items[2].at("number").number, 3);
    EXPECT_EQ(doc.at("buses").items[2].at("v_pu").number, 1.03);
    EXPECT_TRUE(doc.at("last").isNull());
    EXPECT_EQ(doc.keys.back(), "last");
}

// The test's parser is strict: what a careless writer might produce is refused.
TEST(JsonWriterTest, ParserRefusesWhatIsNoJson) {
    // Each text breaks one rule: empty or unclosed input, trailing commas, a leading zero, a point
    // with no digit on one side, a plus sign, NaN and Infinity, a raw tab, an unknown escape, a
    // lone surrogate, a duplicate key, two top-level values, single quotes, truncated UTF-8, a
    // number out of range, a cut-off literal.
    const char* bad[] = {"",        "{",        "{\"a\":1,}", "[1,]",        "[01]",
                         "[1.]",    "[.5]",     "[+1]",       "[NaN]",       "[Infinity]",
                         "[1e]",    "\"a\tb\"", "\"\\x\"",    "\"\\ud800\"", "{\"a\":1,\"a\":2}",
                         "[1] [2]", "{'a':1}",  "\"\xc3\"",   "[1e999]",     "nul"};
    for (const char* text : bad) EXPECT_THROW(JsonParser::parse(text), std::runtime_error) << text;
    // An escaped surrogate pair must be joined into one four-byte UTF-8 character, while the lone
    // half above is refused.
    EXPECT_EQ(JsonParser::parse("\"\\ud83d\\udd0c\"").string, "\xf0\x9f\x94\x8c");
}

} // namespace

#pragma once

#include "tests/support/JsonValue.h"

#include <cstddef>
#include <string_view>

namespace tarvex::test {

// A strict JSON (RFC 8259) parser written for the tests, independent of the program's
// writer: one value with only JSON white space around it; the number grammar exactly
// (no leading zeros, no "+", no bare "."); strings without raw control characters, with
// only the standard escapes, \u escapes with surrogate pairs matched, and well-formed
// UTF-8; no duplicate keys; no NaN or Infinity. Throws std::runtime_error naming the
// offset of the first fault.
class JsonParser {
public:
    static JsonValue parse(std::string_view text);

private:
    explicit JsonParser(std::string_view text) : m_text(text) {}

    JsonValue value();
    JsonValue object();
    JsonValue array();
    std::string string();
    double number();
    void literal(std::string_view word);
    void skipSpace();
    unsigned hex4();
    void appendUtf8(std::string& out, unsigned codePoint);
    char peek() const;
    [[noreturn]] void fail(const char* what) const;

    std::string_view m_text;
    std::size_t m_at = 0;
    int m_depth = 0;
};

} // namespace tarvex::test

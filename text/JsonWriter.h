#pragma once

#include <string>
#include <string_view>
#include <vector>

// Writes one JSON document (RFC 8259) into a string, two spaces of indentation a level:
//  - strings are escaped: the quote, the backslash and every control character, and a
//    byte that is not part of well-formed UTF-8 is taken as Latin-1 (written \u00XX), so
//    the text is always valid UTF-8 whatever the names in a case file hold;
//  - numbers are written in the shortest form that reads back to the same double (or
//    float, for single()) by std::to_chars, and a value that is not finite (NaN,
//    infinity) as null;
//  - inside an object every value follows its key().
// The caller nests the begin and end calls correctly; the writer places the commas.
namespace tarvex::text {

class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view name);
    JsonWriter& string(std::string_view value);
    JsonWriter& number(double value);
    // A single-precision value (what the engine's result files hold), rounded to float, in the
    // shortest form that reads back to the same float: 1.0552, not 1.0551999807357788.
    JsonWriter& single(double value);
    JsonWriter& integer(long long value);
    JsonWriter& boolean(bool value);
    JsonWriter& null();

    // The document so far; complete once every object and array is closed. Ends with a
    // line feed once the outermost value is complete.
    const std::string& text() const { return m_text; }

    // A string as a JSON string literal, quotes included.
    static std::string quote(std::string_view value);
    // A double as a JSON number ("null" when it is not finite).
    static std::string formatNumber(double value);
    static std::string formatSingle(double value);

private:
    void beforeValue();
    void close(char bracket);
    void newLine();

    std::string m_text;
    std::vector<bool> m_hasItems; // per open object or array: something written in it
    bool m_afterKey = false;
};

} // namespace tarvex::text

#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvex::test {

// One value of a parsed JSON document (see JsonParser.h).
struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<JsonValue> items;                           // an array's
    std::vector<std::pair<std::string, JsonValue>> members; // an object's, in order

    bool isNull() const { return kind == Kind::Null; }
    // The member `name` of an object; nullptr when there is none (or this is no object).
    const JsonValue* find(std::string_view name) const;
    // The member `name`; throws std::out_of_range when there is none.
    const JsonValue& at(std::string_view name) const;
};

} // namespace tarvex::test

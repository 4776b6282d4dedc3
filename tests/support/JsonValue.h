#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvex::test {

// One value of a parsed JSON document (see JsonParser.h).
struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<JsonValue> items; // an array's
    // An object's members in order: keys[k] names values[k] (two vectors, since a pair
    // cannot hold the type while it is incomplete).
    std::vector<std::string> keys;
    std::vector<JsonValue> values;

    bool isNull() const { return kind == Kind::Null; }
    // The member `name` of an object; nullptr when there is none (or this is no object).
    const JsonValue* find(std::string_view name) const;
    // The member `name`; throws std::out_of_range when there is none.
    const JsonValue& at(std::string_view name) const;
};

} // namespace tarvex::test

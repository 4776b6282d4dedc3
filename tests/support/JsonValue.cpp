/*
 * Looks up object members: find scans the keys in order and returns the first match, or nullptr
 * for any non-object, and at turns a miss into std::out_of_range naming the key.
 */
#include "tests/support/JsonValue.h"

#include <stdexcept>

namespace tarvex::test {

const JsonValue* JsonValue::find(std::string_view name) const {
    if (kind != Kind::Object) return nullptr;
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (keys[k] == name) return &values[k];
    return nullptr;
}

const JsonValue& JsonValue::at(std::string_view name) const {
    if (const JsonValue* value = find(name)) return *value;
    throw std::out_of_range("no member \"" + std::string(name) + "\"");
}

} // namespace tarvex::test

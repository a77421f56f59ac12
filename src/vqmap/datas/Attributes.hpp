#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vqmap/utils/InitObject.hpp"

namespace vqmap {

// A feature's table of named values: texts from the file readers, numbers, booleans or shared
// objects from callers (the value kinds of an option record). Keys have no fixed order.
class Attributes {
public:
    std::unordered_map<std::string, OptionValue> hash;

    void setValue(std::string key, OptionValue value) { hash.insert_or_assign(std::move(key), std::move(value)); }
    // Nothing when the key is absent (a key set with an absent value gives that absent value).
    std::optional<OptionValue> getValue(const std::string& key) const;
    // A new list of every key.
    std::vector<std::string> getKeys() const;
    bool exists(const std::string& key) const { return hash.count(key) != 0; }
};

}  // namespace vqmap

/*
 * Reads the table by copying: a returned value or key list stays valid after the hash is changed
 * or destroyed.
 */
#include "vqmap/datas/Attributes.hpp"

namespace vqmap {

std::optional<OptionValue> Attributes::getValue(const std::string& key) const {
    const auto it = hash.find(key);
    if (it == hash.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> Attributes::getKeys() const {
    std::vector<std::string> keys;
    keys.reserve(hash.size());
    for (const auto& [key, value] : hash) keys.push_back(key);
    return keys;
}

}  // namespace vqmap

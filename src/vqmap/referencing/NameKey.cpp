/*
 * Folds ASCII letters to one case on a copy of the text; other bytes, such as those of UTF-8
 * sequences, pass through unchanged.
 */
#include "vqmap/referencing/NameKey.hpp"

namespace vqmap {

std::string upperKey(std::string_view text) {
    std::string key(text);
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

std::string lowerKey(std::string_view text) {
    std::string key(text);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

}  // namespace vqmap

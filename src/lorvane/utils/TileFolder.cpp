/*
 * Tells whether a folder has at least one tile laid out as level/column/row.png, for example
 * 12/3423/1754.png. holdsTiles() nests two passes of anyNumberedFolder(), over the levels and then
 * their columns, and holdsTileFile() looks for the image. The first hit ends the whole walk.
 */
#include "lorvane/utils/TileFolder.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

namespace lorvane {

namespace {

bool isNumber(const std::string& name) {
    // all_of is true for an empty name, hence the first test; the cast is needed because isdigit
    // is undefined for most negative values.
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The numeric sub-folders of a folder, one at a time, until visit says stop (returns true).
template <typename Visit>
bool anyNumberedFolder(const std::filesystem::path& folder, Visit visit) {
    std::error_code code;
    // A folder that cannot be opened yields no entries, so a missing one counts as holding none.
    for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        std::error_code ignored;
        if (isNumber(it->path().filename().string()) && it->is_directory(ignored) && visit(it->path())) return true;
    }
    return false;
}

bool holdsTileFile(const std::filesystem::path& column) {
    std::error_code code;
    for (std::filesystem::directory_iterator it(column, code), end; !code && it != end; it.increment(code)) {
        std::error_code ignored;
        if (it->path().extension() == ".png" && isNumber(it->path().stem().string()) && it->is_regular_file(ignored))
            return true;
    }
    return false;
}

}  // namespace

bool holdsTiles(const std::filesystem::path& folder) {
    return anyNumberedFolder(folder, [](const std::filesystem::path& level) {
        return anyNumberedFolder(level, [](const std::filesystem::path& column) { return holdsTileFile(column); });
    });
}

}  // namespace lorvane

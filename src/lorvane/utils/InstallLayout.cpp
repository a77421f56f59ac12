/*
 * Finds the data folders relative to the binary, taking the settings file as the sign of an
 * installed tree, and otherwise returns the caller's fallbacks.
 */
#include "lorvane/utils/InstallLayout.hpp"

#include <system_error>

namespace lorvane {

InstallLayout InstallLayout::find(const std::filesystem::path& binary, const std::filesystem::path& fallbackData,
                                  const std::filesystem::path& fallbackTiles) {
    // A binary /opt/app/bin/lorvane gives /opt/app/share/lorvane; normalising works on the text
    // alone and does not touch the disk.
    const std::filesystem::path share = (binary.parent_path() / ".." / kShareFolder).lexically_normal();
    std::error_code ignored;
    if (std::filesystem::is_regular_file(share / "confs" / "cartix.xml", ignored))
        return InstallLayout{share, share / "tiles" / "osm", true};
    return InstallLayout{fallbackData, fallbackTiles, false};
}

std::filesystem::path InstallLayout::ownBinary(const char* argv0) {
    std::error_code code;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
    if (!code) return self;
    return std::filesystem::absolute(argv0 ? argv0 : "", code);
}

}  // namespace lorvane

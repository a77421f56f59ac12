/*
 * Reads whole files into memory and turns failures into exceptions with path and cause; readText()
 * builds on readBytes(), so both fail alike.
 */
#include "vqmap/platform/Files.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace vqmap {

namespace {

[[noreturn]] void fail(const char* what, const std::filesystem::path& path, std::error_code code) {
    throw std::filesystem::filesystem_error(what, path, code);
}

}  // namespace

std::vector<std::uint8_t> Files::readBytes(const std::filesystem::path& path) {
    std::error_code code;
    // This overload doesn't throw; a missing path gives false and is reported by the open below.
    if (std::filesystem::is_directory(path, code))
        fail("cannot read a folder as a file", path, std::make_error_code(std::errc::is_a_directory));
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot open file", path, std::error_code(errno ? errno : ENOENT, std::generic_category()));
    std::vector<std::uint8_t> bytes;
    char buffer[65536];
    // The last, short read fails but still delivers bytes: 70000 bytes arrive as 65536, then 4464.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    }
    // Reaching the end also sets the fail state; only bad() marks a real read error.
    if (in.bad()) fail("cannot read file", path, std::make_error_code(std::errc::io_error));
    return bytes;
}

std::string Files::readText(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes = readBytes(path);
    std::size_t start = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
}

}  // namespace vqmap

/*
 * Fills a temporary file beside the target and renames it over the target once both writing and
 * closing have succeeded; later failures share one exit that cleans up.
 */
#include "AtomicFile.hpp"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vqmap_bake {

std::string AtomicFile::temporaryPath(const std::string& path) {
    const std::filesystem::path target(path);
    // In process 42, a/7.png becomes a/.7.png.tmp42.
    const std::string name = "." + target.filename().string() + ".tmp" + std::to_string(::getpid());
    return (target.parent_path() / name).string();
}

bool AtomicFile::write(const std::string& path, std::string_view bytes, std::string& error) {
    const std::string temporary = temporaryPath(path);
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = path + ": cannot be created";
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes buffered bytes, so a full disk may show up only here.
    const bool closed = std::fclose(file) == 0;
    std::error_code code;
    if (written && closed) {
        std::filesystem::rename(temporary, path, code);
        if (!code) return true;
    }
    // Built before the removal below overwrites code.
    error = path + ": cannot be written" + (code ? ": " + code.message() : std::string());
    std::filesystem::remove(temporary, code);
    return false;
}

}  // namespace vqmap_bake

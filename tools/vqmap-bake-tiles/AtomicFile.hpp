#pragma once

#include <string>
#include <string_view>

namespace vqmap_bake {

// Writes a whole file so that readers see either the old file or the complete new one: the bytes
// go to a temporary file beside the target, which is then renamed over it (an atomic replace on
// POSIX file systems). An interrupted run leaves at most a temporary file, never a truncated
// target.
class AtomicFile {
public:
    // False with a message when the folder is missing or the bytes cannot be written; the
    // temporary file is then removed.
    static bool write(const std::string& path, std::string_view bytes, std::string& error);
    // The temporary name used for path (same folder, hidden, unique to this process).
    static std::string temporaryPath(const std::string& path);
};

}  // namespace vqmap_bake

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace vqmap {

// Whole-file reads. Only regular files are opened (links are followed first): a named pipe, a
// device or a socket is refused before it is opened, so a read never blocks on a pipe with no
// writer nor runs on for ever over /dev/zero. The size limit counts the bytes actually read, not
// the size the file system reports (which is 0 for /proc files and for devices). Files are only
// ever opened for reading.
class Files {
public:
    static constexpr std::size_t kDefaultMaxBytes = std::size_t{1} << 31;  // 2 GiB

    enum class ReadStatus {
        Ok,
        Missing,     // no such file (or a dangling link)
        NotRegular,  // a folder, named pipe, device or socket
        TooLarge,    // more than maxBytes bytes
        Failed,      // no permission, or an input/output error
    };

    // Fills `bytes` (cleared first) with the file; on any status but Ok, `bytes` is empty and
    // `reason`, when given, holds the system's error.
    static ReadStatus tryReadBytes(const std::filesystem::path& path, std::size_t maxBytes,
                                   std::vector<std::uint8_t>& bytes, std::error_code* reason = nullptr);

    // Why a read failed, for a message: "not a regular file", "larger than 64 MiB" (whole MiB,
    // else bytes), or the system's reason (reason from tryReadBytes).
    static std::string describe(ReadStatus status, std::size_t maxBytes, const std::error_code& reason);

    // Failures throw std::filesystem::filesystem_error carrying the path and the reason.
    static std::vector<std::uint8_t> readBytes(const std::filesystem::path& path,
                                               std::size_t maxBytes = kDefaultMaxBytes);
    // The file as UTF-8 text, a leading byte-order mark removed; bytes are not otherwise changed.
    static std::string readText(const std::filesystem::path& path, std::size_t maxBytes = kDefaultMaxBytes);
};

}  // namespace vqmap

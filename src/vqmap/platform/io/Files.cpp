/*
 * Loads a whole file into memory under a byte limit and reports failure either as a status or as
 * an exception. tryReadBytes is the core: it runs the readFile chosen at build time, on POSIX
 * calls or on standard streams, and empties the buffer on failure. readBytes turns its status into
 * a filesystem_error, and readText builds on readBytes. Both versions of readFile rely on wanted()
 * to spot an oversized file, so a change to it has to suit both.
 */
#include "vqmap/platform/io/Files.hpp"

#include <algorithm>
#include <cerrno>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define VQMAP_POSIX_FILES 1
#else
#include <fstream>
#endif

namespace vqmap {

namespace {

using ReadStatus = Files::ReadStatus;

// Also the size of the buffer in readFile, so wanted() must not return more. With 10 bytes of room
// it asks for 11, with 65535 for 65536, and from there on for 65536.
constexpr std::size_t kChunk = 65536;

// One byte more than the room left, so that a file just over the limit is caught by its bytes.
std::size_t wanted(std::size_t room) { return room < kChunk ? room + 1 : kChunk; }

#ifdef VQMAP_POSIX_FILES

// Takes errno by value, so that closing the descriptor on the way out cannot change it. ENOTDIR
// counts as missing: a parent in the path is not a folder.
ReadStatus openFailure(int error, std::error_code& reason) {
    reason = std::error_code(error, std::generic_category());
    return error == ENOENT || error == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

ReadStatus readFile(const std::filesystem::path& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                    std::error_code& reason) {
    struct stat info {};
    // stat follows links: a link to /dev/zero is a device here.
    if (::stat(path.c_str(), &info) != 0) return openFailure(errno, reason);
    if (!S_ISREG(info.st_mode)) return ReadStatus::NotRegular;
    // Non-blocking, so that a path swapped for a pipe since the stat cannot block the open.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return openFailure(errno, reason);
    // The type is checked again on the open descriptor, since the path may by now name another
    // file than the one stat saw.
    if (::fstat(fd.get(), &info) != 0) return openFailure(errno, reason);
    if (!S_ISREG(info.st_mode)) return ReadStatus::NotRegular;
    // Turns away a large file before any read, and so also keeps the reserve below within
    // maxBytes.
    if (info.st_size > 0 && static_cast<std::uintmax_t>(info.st_size) > maxBytes) return ReadStatus::TooLarge;
    // The reported size only sizes the first allocation; the limit counts what read() returns.
    bytes.reserve(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)));
    char buffer[kChunk];
    for (;;) {
        // bytes.size() never exceeds maxBytes here, since a read beyond the room returns first, so
        // the subtraction cannot wrap. At exactly the limit room is 0 and one byte is asked for:
        // end of file then gives Ok, a byte gives TooLarge.
        const std::size_t room = maxBytes - bytes.size();
        const ssize_t got = ::read(fd.get(), buffer, wanted(room));
        if (got < 0) {
            if (errno == EINTR) continue;
            return openFailure(errno, reason);
        }
        if (got == 0) return ReadStatus::Ok;
        if (static_cast<std::size_t>(got) > room) return ReadStatus::TooLarge;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

#else

ReadStatus readFile(const std::filesystem::path& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                    std::error_code& reason) {
    const std::filesystem::file_status status = std::filesystem::status(path, reason);
    if (status.type() == std::filesystem::file_type::not_found) return ReadStatus::Missing;
    if (reason) return ReadStatus::Failed;
    if (status.type() != std::filesystem::file_type::regular) return ReadStatus::NotRegular;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ReadStatus::Failed;
    char buffer[kChunk];
    for (;;) {
        const std::size_t room = maxBytes - bytes.size();
        in.read(buffer, static_cast<std::streamsize>(wanted(room)));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got > room) return ReadStatus::TooLarge;
        bytes.insert(bytes.end(), buffer, buffer + got);
        // A short last read sets both eofbit and failbit, so its bytes are stored first and bad()
        // is asked before the plain stream test; otherwise an input/output error would pass for
        // the end of the file.
        if (in.bad()) return ReadStatus::Failed;
        if (!in) return ReadStatus::Ok;
    }
}

#endif

}  // namespace

Files::ReadStatus Files::tryReadBytes(const std::filesystem::path& path, std::size_t maxBytes,
                                      std::vector<std::uint8_t>& bytes, std::error_code* reason) {
    bytes.clear();
    std::error_code code;
    const ReadStatus status = readFile(path, maxBytes, bytes, code);
    // A failed read can leave part of the file in the vector. clear() alone keeps the capacity, so
    // shrink_to_fit asks for the memory back as well.
    if (status != ReadStatus::Ok) {
        bytes.clear();
        bytes.shrink_to_fit();
    }
    if (reason) *reason = code;
    return status;
}

std::vector<std::uint8_t> Files::readBytes(const std::filesystem::path& path, std::size_t maxBytes) {
    std::vector<std::uint8_t> bytes;
    std::error_code code;
    switch (tryReadBytes(path, maxBytes, bytes, &code)) {
        case ReadStatus::Ok:
            return bytes;
        case ReadStatus::Missing:
            throw std::filesystem::filesystem_error(
                "cannot open file", path, code ? code : std::make_error_code(std::errc::no_such_file_or_directory));
        case ReadStatus::NotRegular:
            throw std::filesystem::filesystem_error("not a regular file (a folder, pipe or device)", path,
                                                    std::make_error_code(std::errc::invalid_argument));
        case ReadStatus::TooLarge:
            throw std::filesystem::filesystem_error("file larger than " + std::to_string(maxBytes) + " bytes", path,
                                                    std::make_error_code(std::errc::file_too_large));
        case ReadStatus::Failed:
            break;
    }
    // Failed ends up here. The stream version of readFile sets no system code when the open or a
    // read fails, so io_error takes its place.
    throw std::filesystem::filesystem_error("cannot read file", path,
                                            code ? code : std::make_error_code(std::errc::io_error));
}

std::string Files::describe(ReadStatus status, std::size_t maxBytes, const std::error_code& reason) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    switch (status) {
        case ReadStatus::Ok:
            return "read";
        case ReadStatus::NotRegular:
            return "not a regular file";
        case ReadStatus::TooLarge:
            // 67108864 gives "larger than 64 MiB", 1000 gives "larger than 1000 bytes".
            return "larger than " + (maxBytes % kMiB == 0 ? std::to_string(maxBytes / kMiB) + " MiB"
                                                          : std::to_string(maxBytes) + " bytes");
        case ReadStatus::Missing:
            return reason ? reason.message() : "no such file";
        case ReadStatus::Failed:
            break;
    }
    return reason ? reason.message() : "cannot be read";
}

std::string Files::readText(const std::filesystem::path& path, std::size_t maxBytes) {
    std::vector<std::uint8_t> bytes = readBytes(path, maxBytes);
    std::size_t start = 0;
    // A file of just these three bytes gives an empty string; a mark anywhere else stays in the
    // text.
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
}

}  // namespace vqmap

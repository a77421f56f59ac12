/*
 * Loads files, whole or in part, and reports failures as DataFileError; openStream turns that
 * exception into a return value for readers that keep going.
 */
#include "vqmap/datas/parsers/FileBytes.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "vqmap/datas/parsers/DataFileError.hpp"

namespace vqmap {

std::shared_ptr<const std::vector<std::uint8_t>> FileBytes::read(const std::filesystem::path& path) {
    const std::string name = path.string();
    std::error_code code;
    // Checked first so that a folder gets its own message rather than a general read failure.
    if (std::filesystem::is_directory(path, code)) throw DataFileError(name, 0, "a folder, not a file");
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code) throw DataFileError(name, 0, "cannot read: " + code.message());
    std::ifstream in(path, std::ios::binary);
    // errno may still be 0 after a failed open, and strerror would then describe success.
    if (!in) throw DataFileError(name, 0, std::string("cannot open: ") + std::strerror(errno ? errno : ENOENT));
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size));
    // The file may have shrunk since its size was taken; the offset reported is the number of
    // bytes that did arrive.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) {
        throw DataFileError(name, static_cast<std::uint64_t>(in.gcount()), "the file ended while it was being read");
    }
    return bytes;
}

std::vector<std::uint8_t> FileBytes::readPrefix(const std::filesystem::path& path, std::size_t count) {
    const std::string name = path.string();
    std::error_code code;
    if (std::filesystem::is_directory(path, code)) throw DataFileError(name, 0, "a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataFileError(name, 0, std::string("cannot open: ") + std::strerror(errno ? errno : ENOENT));
    std::vector<std::uint8_t> bytes(count);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    // Unlike in read, a short file is no error: asking for 65535 bytes of a 500-byte file gives
    // 500.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::optional<DataFileError> FileBytes::openStream(std::optional<ByteReader>& stream,
                                                   const std::shared_ptr<const ByteReader::Bytes>& memory,
                                                   const std::filesystem::path& path,
                                                   std::optional<std::size_t> prefix) {
    // Bytes in memory are shared whole; prefix limits only what is read from a file.
    if (memory) {
        stream.emplace(memory);
        return std::nullopt;
    }
    try {
        if (prefix) {
            // The read finishes before emplace touches the stream, so a failure leaves the
            // caller's stream as it was.
            stream.emplace(readPrefix(path, *prefix));
        } else {
            stream.emplace(read(path));
        }
    } catch (const DataFileError& error) {
        return error;
    }
    return std::nullopt;
}

}  // namespace vqmap

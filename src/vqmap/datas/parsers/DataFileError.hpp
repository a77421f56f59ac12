#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vqmap {

// A data file that cannot be read as what it claims to be. what() names the file and the byte
// offset where the reading found the fault: "<file>: byte <offset>: <reason>"; a file that is not
// there at all says only "no such file: <file>".
class DataFileError : public std::runtime_error {
public:
    DataFileError(std::string file, std::uint64_t offset, std::string reason);

    const std::string& getFile() const { return file_; }
    std::uint64_t getOffset() const { return offset_; }
    const std::string& getReason() const { return reason_; }

    // The one form of every reader message, errors and warnings alike.
    static std::string format(const std::string& file, std::uint64_t offset, const std::string& reason);
    // The one message of every reader and tool for a path where nothing is.
    static std::string noSuchFileMessage(const std::string& file) { return "no such file: " + file; }
    static DataFileError noSuchFile(std::string file);

private:
    DataFileError(std::string message, std::string file);

    std::string file_;
    std::uint64_t offset_;
    std::string reason_;
};

}  // namespace vqmap

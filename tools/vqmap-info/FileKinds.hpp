#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "InfoReport.hpp"

namespace vqmap_info {

struct InfoOptions {
    std::optional<std::string> srs;  // the files' reference system, over what they say themselves
    std::size_t featureLimit = 3;    // features listed per file
};

// Fills the report of one file; false with a message naming the file when it cannot be read.
using Describe = bool (*)(const std::string& path, const InfoOptions& options, InfoReport& report, std::string& error);

// The kinds of file the engine reads, each by its extensions (compared without case). A new
// reader is one more row in FileKinds.cpp and a Describe function.
struct FileKind {
    std::string name;
    std::vector<std::string> extensions;  // with the point: ".shp"
    Describe describe;
};

class FileKinds {
public:
    FileKinds() = delete;

    static const std::vector<FileKind>& all();
    static const FileKind* forPath(const std::string& path);
    // ".shp, .shx, .dbf" and so on, for messages.
    static std::string extensionList();
};

}  // namespace vqmap_info

#pragma once

#include <filesystem>

namespace vqmap {

class XmlDocument;

// Loads an XML file for the file readers: only a regular file is opened (a pipe or a device
// would block or never end), and it is read in one piece of the size it has, never more. A
// plain UTF-8 document (no byte-order mark other than UTF-8's, no declared encoding other than
// UTF-8) is parsed as it is read; any other goes through XmlDocument::load, which converts it.
// Throws XmlParseError, as XmlDocument::load does, for a file it cannot read or parse.
class XmlFile {
public:
    static XmlDocument load(const std::filesystem::path& path);
};

}  // namespace vqmap

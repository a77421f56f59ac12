#include "vqmap/datas/parsers/XmlFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "vqmap/platform/XmlDocument.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
    throw XmlParseError(what + ": " + path.string(), 0, 1, 1);
}

// Whether the text is UTF-8 as far as its first bytes and its declaration tell.
bool isPlainUtf8(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    } else if (text.starts_with("\xFE\xFF") || text.starts_with("\xFF\xFE")) {
        return false;  // UTF-16 or UTF-32 with a byte-order mark
    }
    if (text.substr(0, 4).find('\0') != std::string_view::npos) return false;  // the same without one
    if (!text.starts_with("<?xml")) return true;
    const std::string_view declaration = text.substr(0, text.find("?>"));
    const std::size_t at = declaration.find("encoding");
    const std::size_t open = at == std::string_view::npos ? at : declaration.find_first_of("'\"", at);
    const std::size_t close = open == std::string_view::npos ? open : declaration.find(declaration[open], open + 1);
    if (close == std::string_view::npos) return true;  // no encoding named (or a broken one: the parser says so)
    const std::string_view name = declaration.substr(open + 1, close - open - 1);
    return equalsIgnoringCase(name, "utf-8") || equalsIgnoringCase(name, "utf8");
}

}  // namespace

XmlDocument XmlFile::load(const std::filesystem::path& path) {
    // Opened without blocking and checked on the open file itself, so a path that is swapped for
    // a pipe after a check cannot hang the reader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fail("cannot open", path);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) fail("not a regular file", path);
    std::string text(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {  // never more than the size it had: a growing file is cut there
        const ::ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail("cannot read", path);
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    text.resize(filled);
    return isPlainUtf8(text) ? XmlDocument::parse(text) : XmlDocument::load(path);
}

}  // namespace vqmap

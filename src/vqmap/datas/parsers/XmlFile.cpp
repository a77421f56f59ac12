#include "vqmap/datas/parsers/XmlFile.hpp"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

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
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) fail("not a regular file", path);
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code) fail("cannot read the size of", path);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) fail("cannot open", path);
    std::string text(static_cast<std::size_t>(size), '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file.get()));
    if (std::ferror(file.get())) fail("cannot read", path);
    return isPlainUtf8(text) ? XmlDocument::parse(text) : XmlDocument::load(path);
}

}  // namespace vqmap

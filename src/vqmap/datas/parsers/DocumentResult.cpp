/*
 * Decides whether a path counts as missing.
 */
#include "vqmap/datas/parsers/DocumentResult.hpp"

#include <system_error>

#include "vqmap/datas/parsers/DataFileError.hpp"

namespace vqmap {

std::optional<XmlIssue> DocumentResult::missingFile(const std::filesystem::path& path) {
    std::error_code code;
    // A denied lookup does not show that nothing is there, so it is not reported as missing.
    if (std::filesystem::exists(path, code) || code.value() == static_cast<int>(std::errc::permission_denied)) {
        return std::nullopt;
    }
    return XmlIssue{-1, DataFileError::noSuchFileMessage(path.string())};
}

}  // namespace vqmap

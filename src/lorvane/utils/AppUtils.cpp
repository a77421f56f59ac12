/*
 * Holds two process-wide paths, the documents root and the install path, and builds the
 * application's folders from the first. The folder getters go through docPath and made, so asking
 * for a path also touches the disk. Nothing derived is cached: a new root counts from the next
 * call, while paths already handed out keep the old one.
 */
#include "lorvane/utils/AppUtils.hpp"

#include <QStandardPaths>
#include <system_error>
#include <utility>

#include "vqmap/platform/device/RuntimeFacts.hpp"
#include "vqmap/platform/io/Files.hpp"

namespace lorvane {

namespace {

// A static inside a function is built on first use, so it is ready even for a call made while
// other globals are being initialised.
std::filesystem::path& documentsRootSetting() {
    static std::filesystem::path root;
    return root;
}

std::filesystem::path& installPathSetting() {
    static std::filesystem::path path;
    return path;
}

}  // namespace

std::optional<std::string> AppUtils::platformOf(std::string_view runtimeVersion) {
    // The comparison is case-sensitive and looks only at the beginning: "AND 1" matches, "and 1"
    // gives none.
    if (runtimeVersion.starts_with("AND")) return ANDROID;
    if (runtimeVersion.starts_with("QNX")) return BLACKBERRY;
    if (runtimeVersion.starts_with("IOS")) return IOS;
    return std::nullopt;
}

std::optional<std::string> AppUtils::platform() { return platformOf(vqmap::RuntimeFacts::runtimeVersion()); }

void AppUtils::setDocumentsRoot(std::filesystem::path root) { documentsRootSetting() = std::move(root); }

std::filesystem::path AppUtils::documentsRoot() {
    if (!documentsRootSetting().empty()) return documentsRootSetting();
    // Passing UTF-16 keeps folder names outside ASCII intact, where a narrow string would be read
    // in the platform's own encoding.
    return std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdU16String());
}

// Missing parents are made too, and a folder that already exists is no error. The error_code
// overload reports a file system failure there instead of throwing.
std::filesystem::path AppUtils::made(std::filesystem::path folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::filesystem::path AppUtils::docPath() { return made(documentsRoot() / appName()); }

std::filesystem::path AppUtils::confPath() { return made(docPath() / "confs"); }

std::filesystem::path AppUtils::dataPath() { return made(docPath() / "datas"); }

std::filesystem::path AppUtils::mediaPath() { return made(docPath() / "medias"); }

void AppUtils::setInstallPath(std::filesystem::path path) { installPathSetting() = std::move(path); }

const std::filesystem::path& AppUtils::installPath() { return installPathSetting(); }

std::string AppUtils::readFile(const std::filesystem::path& file) { return vqmap::Files::readText(file); }

}  // namespace lorvane

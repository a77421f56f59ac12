#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "lorvane/MapEvents.hpp"
#include "lorvane/utils/AppUtils.hpp"
#include "support/TempFolder.hpp"

namespace lorvane::test {

// The documents folder of the run is a fresh temporary one (never the user's); the install
// folder is the build tree's.
class AppFolders {
public:
    AppFolders() {
        AppUtils::setDocumentsRoot(documents_.path());
        AppUtils::setInstallPath(LORVANE_INSTALL_DIR);
    }
    ~AppFolders() {
        AppUtils::setDocumentsRoot({});
        MapEvents::_hxmap.reset();
    }
    AppFolders(const AppFolders&) = delete;
    AppFolders& operator=(const AppFolders&) = delete;

    const std::filesystem::path& documents() const { return documents_.path(); }
    std::filesystem::path settingsFile() const { return documents_.path() / "Pondaro" / "confs" / "cartix.xml"; }
    // Writes the user's settings file, as a previous run or the user would have left it.
    void writeSettings(const std::string& text) const {
        std::filesystem::create_directories(settingsFile().parent_path());
        vqmap::test::TempFolder::writeText(settingsFile().string(), text);
    }
    // A settings file with the given elements inside <settings>.
    static std::string settingsWith(const std::string& elements) {
        return "<cartix>\n<settings>\n" + elements + "\n</settings>\n</cartix>\n";
    }

private:
    vqmap::test::TempFolder documents_;
};

}  // namespace lorvane::test

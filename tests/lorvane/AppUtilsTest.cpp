/*
 * Checks three parts of the app's start-up facts: the platform name read from a runtime version
 * string, the folders made under the documents root, and the density class chosen from operating
 * system and dots per inch. The folder test works in a temporary documents root, while the others
 * call static functions on literal input and then on the running machine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "AppFolders.hpp"
#include "lorvane/utils/AppUtils.hpp"
#include "lorvane/utils/DPITestClass.hpp"
#include "vqmap/platform/device/RuntimeFacts.hpp"

namespace lorvane::test {
namespace {

TEST(AppUtils, PlatformComesFromTheRuntimeVersionsPrefix) {
    EXPECT_EQ(AppUtils::platformOf("AND 10,1,52,14"), "ANDROID");
    EXPECT_EQ(AppUtils::platformOf("QNX 10,1"), "BLACKBERRY");
    EXPECT_EQ(AppUtils::platformOf("IOS 11,0"), "IOS");
    EXPECT_EQ(AppUtils::platformOf("LNX 6.4.2"), std::nullopt);
    // The match is on the upper-case prefix, so this lower-case name gives no platform.
    EXPECT_EQ(AppUtils::platformOf("android"), std::nullopt);
    // This desktop is none of the three.
    EXPECT_EQ(vqmap::RuntimeFacts::runtimeVersion().rfind("LNX ", 0), 0u);
    EXPECT_EQ(AppUtils::platform(), std::nullopt);
}

TEST(AppUtils, DocumentsFoldersAreMadeWhenAskedFor) {
    const AppFolders folders;
    // Nothing exists until a path is asked for; the call to mediaPath() below makes the folder.
    EXPECT_FALSE(std::filesystem::exists(folders.documents() / "Pondaro"));
    EXPECT_EQ(AppUtils::mediaPath(), folders.documents() / "Pondaro" / "medias");
    EXPECT_TRUE(std::filesystem::is_directory(folders.documents() / "Pondaro" / "medias"));
    EXPECT_EQ(AppUtils::confPath(), folders.documents() / "Pondaro" / "confs");
    EXPECT_EQ(AppUtils::dataPath(), folders.documents() / "Pondaro" / "datas");
    EXPECT_EQ(AppUtils::appName(), "Pondaro");
}

TEST(DPITestClass, DensityClassByDotsPerInch) {
    struct Row {
        const char* os;
        double dpi;
        int density;
    };
    // On Linux anything below 200 gives 160, 200 up to and including 280 gives 240, and above 280
    // gives 320. The two Mac OS rows share 72 dpi, so only the version decides between 320 and
    // 160. NaN falls to 160.
    const Row rows[] = {{"Linux", 96, 160},          {"Linux", 199, 160},        {"Linux", 199.9, 160},
                        {"Linux", 200, 240},         {"Linux", 280, 240},        {"Linux", 280.5, 320},
                        {"Linux", 281, 320},         {"Mac OS 10.6.5", 72, 320}, {"Mac OS 10.6.6", 72, 160},
                        {"Linux", std::nan(""), 160}};
    for (const Row& row : rows) EXPECT_EQ(DPITestClass::runtimeDPI(row.os, row.dpi), row.density) << row.dpi;
    // The offscreen screen of the tests reports the desktop's usual 96.
    EXPECT_EQ(DPITestClass::runtimeDPI(), 160);
}

}  // namespace
}  // namespace lorvane::test

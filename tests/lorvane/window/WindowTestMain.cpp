// The entry point of the app's real-window tests: a virtual X server of its own (Xvfb), then a
// QApplication on it (the xcb platform, not offscreen), then the tests. Listing the tests needs
// neither.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <string_view>

#include "vqmap/tools/XvfbServer.hpp"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--gtest_list_tests") return RUN_ALL_TESTS();
    }
    const vqmap::test::XvfbServer x;
    if (x.display().empty()) {
        std::fprintf(stderr, "no X server for the window tests: %s\n", x.error().c_str());
        return 1;
    }
    qputenv("DISPLAY", x.display().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_SCALE_FACTOR", "1");
    int status = 0;
    {
        QApplication app(argc, argv);
        status = RUN_ALL_TESTS();
    }
    return status;
}

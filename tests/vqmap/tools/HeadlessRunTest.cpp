#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "RunProgram.hpp"
#include "support/TempFolder.hpp"

namespace vqmap::test {
namespace {

// Qt's notes that a user of a tool has no use for.
void expectQuiet(const ProgramRun& run, const char* name) {
    EXPECT_EQ(run.err.find("QStandardPaths"), std::string::npos) << name << ": " << run.err;
    EXPECT_EQ(run.err.find("propagateSizeHints"), std::string::npos) << name << ": " << run.err;
}

// Without DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM (runProgram removes them), a program asked
// for a picture draws it on the offscreen platform by itself, and says nothing of Qt's.
TEST(HeadlessRun, APictureNeedsNoDisplayAndNoPlatformNamed) {
    const TempFolder io, documents;
    struct Row {
        const char* name;
        std::string program;
        std::vector<std::string> args;
    };
    const Row rows[] = {
        {"the app", LORVANE_EXE, {"--documents", documents.str(), "--screenshot", io / "app.png"}},
        {"the viewer", VQMAP_VIEW_EXE, {"--tiles", VQMAP_DEFAULT_TILES, "--screenshot", io / "view.png"}},
    };
    for (const Row& row : rows) {
        const ProgramRun run = runProgram(row.program, row.args);
        EXPECT_EQ(run.status, 0) << row.name << ": " << run.err;
        expectQuiet(run, row.name);
    }
    EXPECT_TRUE(std::filesystem::exists(io / "view.png"));

    // The app's first view shows the city: the embedded tiles name level 12, where its rivers
    // and place names are in view (the river's colour and the labels' dark ink).
    const QImage shot(QString::fromStdString(io / "app.png"));
    ASSERT_FALSE(shot.isNull());
    int river = 0, ink = 0;
    for (int y = 60; y < 700; ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            river += c == QColor(0x8CC4DA);
            ink += c.red() < 0x60 && c.green() < 0x60 && c.blue() < 0x60;
        }
    }
    EXPECT_GT(river, 300) << "the rivers";
    EXPECT_GT(ink, 300) << "the place names";
}

TEST(HeadlessRun, TheAssetDrawerParsesItsArguments) {
    const TempFolder io;
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* says;  // in standard output for 0, in standard error otherwise
    };
    const Row rows[] = {
        {"help", {"--help"}, 0, "usage: lorvane-assets OUTDIR"},
        {"an unknown option", {"--nonsense"}, 2, "unknown option --nonsense"},
        {"two folders", {io / "a", io / "b"}, 2, "unexpected argument"},
        {"no folder", {}, 2, "no output folder"},
    };
    for (const Row& row : rows) {
        const ProgramRun run = runProgram(LORVANE_ASSETS_EXE, row.args);
        EXPECT_EQ(run.status, row.status) << row.name;
        EXPECT_NE((row.status == 0 ? run.out : run.err).find(row.says), std::string::npos) << row.name << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists("--help")) << "no folder named after an option";
    EXPECT_FALSE(std::filesystem::exists(io / "a"));

    const ProgramRun drawn = runProgram(LORVANE_ASSETS_EXE, {io / "assets"});
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    expectQuiet(drawn, "drawing");
    EXPECT_TRUE(std::filesystem::exists(io.path() / "assets" / "gps_160.png"));
}

}  // namespace
}  // namespace vqmap::test

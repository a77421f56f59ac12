// Lorvane: the offline Taipei street map. For now the window hosts the engine's stage.
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "lorvane/utils/CommandLine.hpp"
#include "vqmap/platform/HeadlessRenderer.hpp"
#include "vqmap/platform/Stage.hpp"
#include "vqmap/platform/StageWidget.hpp"

namespace {

constexpr int kWindowWidth = 480;  // a phone's portrait view, in logical pixels
constexpr int kWindowHeight = 800;
constexpr int kScreenshotFrames = 3;
constexpr unsigned kBackground = 0xF2EFE9;

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Lorvane");

    const auto arguments = QApplication::arguments();
    std::vector<std::string> rest;
    for (qsizetype i = 1; i < arguments.size(); ++i) rest.push_back(arguments[i].toStdString());
    const lorvane::CommandLine commandLine = lorvane::CommandLine::parse(rest);
    if (!commandLine.error.empty()) {
        std::fprintf(stderr, "lorvane: %s\nusage: lorvane [--screenshot FILE]\n", commandLine.error.c_str());
        return 2;
    }

    vqmap::StageWidget window;
    window.setWindowTitle("Lorvane");
    window.resize(kWindowWidth, kWindowHeight);
    window.stage().setColor(kBackground);
    window.show();

    if (commandLine.screenshotPath) {
        vqmap::HeadlessRenderer::runFrames(kScreenshotFrames);
        if (!vqmap::HeadlessRenderer::saveWidgetPng(window, *commandLine.screenshotPath)) {
            std::fprintf(stderr, "lorvane: cannot write %s\n", commandLine.screenshotPath->c_str());
            return 1;
        }
        return 0;
    }
    return QApplication::exec();
}

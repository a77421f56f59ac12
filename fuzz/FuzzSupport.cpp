#include "FuzzSupport.hpp"

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace vqmap::fuzz {

namespace {

// Removes the scratch folder at exit; a crash leaves it, with the input that crashed.
struct ScratchFolder {
    std::filesystem::path path;
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Qt's warnings about bad input ("libpng error: ...") would be printed for most fuzz inputs and
// drown the fuzzer's own report; critical and fatal messages still go through.
void dropWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) return;
    std::fprintf(stderr, "%s (%s:%d)\n", qPrintable(message), context.file ? context.file : "", context.line);
}

}  // namespace

void ensureApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    qInstallMessageHandler(dropWarnings);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps argc and argv for the application's life. Never destroyed: the process ends
    // with it, and tearing Qt down among other static destructors gains nothing.
    static int argc = 1;
    static char name[] = "vqmap-fuzz";
    static char* argv[] = {name, nullptr};
    static const QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

const std::filesystem::path& scratchFolder() {
    static const ScratchFolder folder = [] {
        const auto path = std::filesystem::temp_directory_path() / ("vqmap-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return ScratchFolder{path};
    }();
    return folder.path;
}

void writeFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
}

bool pumpEventsUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    // Polling rather than waiting: file reads finish within a turn or two of the loop, and a
    // fixed check interval would cap the fuzzer at a few hundred inputs a second.
    while (!done() && elapsed.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return done();
}

}  // namespace vqmap::fuzz

#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace vqmap::test {

// A virtual X server of the test's own: Xvfb picks a free display number and writes it to a pipe
// once it accepts clients (-displayfd), so nothing is guessed and nothing waits on a clock. The
// server is stopped (SIGTERM, then reaped) by the destructor. When it cannot start, error() says
// why and display() is empty.
class XvfbServer {
public:
    static constexpr int kStartLimitMs = 15000;

    explicit XvfbServer(const std::string& screen = "1280x1024x24", int dpi = 96) {
        const std::string program = findOnPath("Xvfb");
        if (program.empty()) {
            error_ = "Xvfb is not on PATH (scripts/install-deps installs the package xvfb)";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            error_ = std::string("pipe: ") + std::strerror(errno);
            return;
        }
        std::vector<std::string> args{program, "-displayfd",        "3",         "-screen", "0",       screen,
                                      "-dpi",  std::to_string(dpi), "-nolisten", "tcp",     "-noreset"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The read end goes first: when the pipe was given descriptor 3 itself (a process with
        // nothing else open), closing it after the dup2 would close the server's display pipe.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            error_ = "cannot start " + program + ": " + std::strerror(spawned);
            pid_ = -1;
            close(fds[0]);
            return;
        }
        readDisplay(fds[0]);
        close(fds[0]);
    }
    ~XvfbServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::string& display() const { return display_; }  // ":N"
    const std::string& error() const { return error_; }

private:
    static std::string findOnPath(const std::string& name) {
        const char* path = std::getenv("PATH");
        std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
        for (std::string folder; std::getline(folders, folder, ':');) {
            const std::filesystem::path candidate = std::filesystem::path(folder) / name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        }
        return {};
    }

    // The display number, one line on the pipe; end of file means the server gave up.
    void readDisplay(int fd) {
        std::string line;
        pollfd wait{fd, POLLIN, 0};
        while (line.find('\n') == std::string::npos) {
            const int ready = poll(&wait, 1, kStartLimitMs);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) {
                error_ = "Xvfb did not report a display within " + std::to_string(kStartLimitMs / 1000) + " s";
                return;
            }
            char buffer[32];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error_ = "Xvfb exited before it reported a display";
                return;
            }
            line.append(buffer, static_cast<std::size_t>(n));
        }
        display_ = ":" + line.substr(0, line.find('\n'));
    }

    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};

}  // namespace vqmap::test

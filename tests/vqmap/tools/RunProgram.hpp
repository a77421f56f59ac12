#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/TempFolder.hpp"

extern char** environ;

namespace vqmap::test {

struct ProgramRun {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// Where a run's standard output goes: collected into ProgramRun::out, a full device, or nowhere.
enum class StdoutTo { Collected, FullDevice, Closed };

// Runs a program as a user would, without a display: the environment loses DISPLAY,
// WAYLAND_DISPLAY and QT_QPA_PLATFORM, then gains `extraEnv` ("NAME=value" each); its cache
// location (XDG_CACHE_HOME) is a folder of this run, never the user's. input is its standard
// input; its outputs are collected whole.
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& input = "", const std::vector<std::string>& extraEnv = {},
                             StdoutTo stdoutTo = StdoutTo::Collected) {
    const TempFolder io;
    const std::string in = io / "in", out = io / "out", err = io / "err";
    TempFolder::writeText(in, input);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("XDG_CACHE_HOME=" + (io / "cache"));
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> list;
        for (std::string& t : texts) list.push_back(t.data());
        list.push_back(nullptr);
        return list;
    };
    std::vector<char*> argp = pointers(argv), envp = pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    if (stdoutTo == StdoutTo::Closed) {
        posix_spawn_file_actions_addclose(&actions, 1);
    } else {
        const char* target = stdoutTo == StdoutTo::FullDevice ? "/dev/full" : out.c_str();
        posix_spawn_file_actions_addopen(&actions, 1, target, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ProgramRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argp.data(), envp.data()) == 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = TempFolder::readBytes(out);
    run.err = TempFolder::readBytes(err);
    return run;
}

}  // namespace vqmap::test

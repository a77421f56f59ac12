#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vqmap::test {

// What one run of a CGI program (RFC 3875) answered to a GET request.
struct CgiReply {
    int status = 0;  // the "Status" header, else 200; 0 when the run gave no header block
    std::string contentType;
    std::string body;
    std::string failure;  // why status is 0
};

// Splits a CGI program's output into its header block (lines up to the first empty one, ended
// by CRLF or LF) and body; false when there is no header block.
inline bool parseCgiOutput(const std::string& output, CgiReply& reply) {
    std::size_t end = output.find("\r\n\r\n");
    std::size_t bodyAt = end == std::string::npos ? std::string::npos : end + 4;
    if (const std::size_t lf = output.find("\n\n"); lf != std::string::npos && (end == std::string::npos || lf < end)) {
        end = lf;
        bodyAt = lf + 2;
    }
    if (end == std::string::npos) return false;
    reply.status = 200;
    for (std::size_t at = 0; at < end;) {
        std::size_t eol = output.find('\n', at);
        if (eol == std::string::npos || eol > end) eol = end;
        std::string line = output.substr(at, eol - at);
        at = eol + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::size_t valueAt = line.find_first_not_of(' ', colon + 1);
        const std::string value = valueAt == std::string::npos ? std::string() : line.substr(valueAt);
        if (name == "content-type") reply.contentType = value;
        if (name == "status") reply.status = std::atoi(value.c_str());
    }
    reply.body = output.substr(bodyAt);
    return true;
}

// Reads the descriptor to its end or until the deadline; false when the deadline came first.
inline bool readUntilEnd(int fd, std::chrono::steady_clock::time_point deadline, std::string& output) {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return true;
        char buffer[65536];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            return true;
        }
    }
}

// Runs `program` for one request: no input, the given environment (NAME=value texts), standard
// error appended to `errorLog`; a run that outlives `limitMs` is killed (by its process id).
// Thread-safe: every descriptor made here is closed on exec, so programs run side by side never
// hold each other's pipes open.
inline CgiReply runCgi(const std::string& program, const std::vector<std::string>& environment,
                       const std::string& errorLog, int limitMs = 20000) {
    CgiReply reply;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        reply.failure = std::string("pipe: ") + std::strerror(errno);
        return reply;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        reply.failure = "cannot run " + program + ": " + std::strerror(spawned);
        return reply;
    }
    std::string output;
    const bool finished =
        readUntilEnd(out[0], std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs), output);
    ::close(out[0]);
    if (!finished) ::kill(pid, SIGKILL);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    if (!finished) {
        reply.failure = program + " ran longer than " + std::to_string(limitMs) + " ms";
    } else if (!parseCgiOutput(output, reply)) {
        reply.failure = program + " wrote no CGI header block (" + std::to_string(output.size()) + " bytes, exit " +
                        std::to_string(WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1) + ")";
    }
    return reply;
}

}  // namespace vqmap::test

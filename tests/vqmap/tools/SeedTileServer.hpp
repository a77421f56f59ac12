#pragma once

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "support/LoopbackServer.hpp"
#include "support/SolidPng.hpp"

namespace vqmap::test {

// A loopback tile server for the seeder: GET /{z}/{x}/{y}.png answers a PNG whose colour tells
// the tile, unless a fault is set for that path: the first `failures` requests answer `status`
// (with a Retry-After when set, or an HTML page with a 200 when status is 200), and a stalled
// path parks its first request (or all of them) until the server goes. Counts every request per path, the
// User-Agents seen, and the most requests it held at once.
class SeedTileServer {
public:
    struct Fault {
        int failures = 0;  // how many requests fail first; -1: all of them
        int status = 500;
        int retryAfterSeconds = 0;
        bool stall = false;  // the first request (every one when failures is -1) never gets an answer
    };

    static unsigned colourOf(int z, int x, int y) {
        return (static_cast<unsigned>(z) * 0x300000u + static_cast<unsigned>(x) * 0x1100u +
                static_cast<unsigned>(y) * 0x37u) &
               0xFFFFFFu;
    }
    SeedTileServer() {
        server_.server().Get(R"(/(\d+)/(\d+)/(\d+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
            const Fault fault = arrive(req);
            const int seen = requests(req.path);
            if (fault.stall && (seen == 1 || fault.failures < 0)) {
                server_.waitAtGate();
                leave();
                return;
            }
            if (fault.failures < 0 || seen <= fault.failures) {
                res.status = fault.status;
                if (fault.retryAfterSeconds > 0) res.set_header("Retry-After", std::to_string(fault.retryAfterSeconds));
                res.set_content("<html>not now</html>", "text/html");
            } else {
                res.set_content(
                    solidPng(colourOf(std::stoi(req.matches[1]), std::stoi(req.matches[2]), std::stoi(req.matches[3]))),
                    "image/png");
            }
            leave();
        });
    }

    std::string templateUrl() const { return server_.url("/{z}/{x}/{y}.png"); }
    static std::string pathOf(int z, int x, int y) {
        return "/" + std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y) + ".png";
    }
    void setFault(const std::string& path, Fault fault) {
        std::lock_guard lock(mutex_);
        faults_[path] = fault;
    }
    int requests(const std::string& path) {
        std::lock_guard lock(mutex_);
        return counts_[path];
    }
    int requests() {
        std::lock_guard lock(mutex_);
        return total_;
    }
    void resetCounts() {
        std::lock_guard lock(mutex_);
        counts_.clear();
        total_ = 0;
    }
    std::vector<std::string> userAgents() {
        std::lock_guard lock(mutex_);
        return agents_;
    }
    int mostAtOnce() {
        std::lock_guard lock(mutex_);
        return mostAtOnce_;
    }
    // Requests parked so far; a parked one stays so until the server goes.
    int parked() { return server_.parkedCount(); }

private:
    Fault arrive(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        ++counts_[req.path];
        ++total_;
        const std::string agent = req.get_header_value("User-Agent");
        if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.push_back(agent);
        mostAtOnce_ = std::max(mostAtOnce_, ++active_);
        const auto it = faults_.find(req.path);
        return it == faults_.end() ? Fault{} : it->second;
    }
    void leave() {
        std::lock_guard lock(mutex_);
        --active_;
    }

    std::mutex mutex_;
    std::map<std::string, Fault> faults_;
    std::map<std::string, int> counts_;
    std::vector<std::string> agents_;
    int total_ = 0;
    int active_ = 0;
    int mostAtOnce_ = 0;
    LoopbackServer server_;  // last: destroyed first, so no handler outlives the members above
};

}  // namespace vqmap::test

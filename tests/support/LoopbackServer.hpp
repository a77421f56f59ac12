#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vqmap::test {

// A cpp-httplib server on 127.0.0.1 at an ephemeral port, listening on its own thread from
// construction to destruction. Handlers that must hold their reply wait on the gate, which the
// test opens (the destructor opens it too, so stop() never waits on a parked handler).
class LoopbackServer {
public:
    LoopbackServer() {
        server_.set_keep_alive_max_count(1);  // one request per connection: stop() finds no idle ones
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the thread listens would never return: wait (briefly) until it does.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    }
    ~LoopbackServer() {
        openGate();
        server_.stop();
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return server_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Called from a handler: parks it until the test opens the gate (10 s at most).
    void waitAtGate() {
        std::unique_lock lock(mutex_);
        ++parked_;
        gateChanged_.wait_for(lock, std::chrono::seconds(10), [this] { return gateOpen_; });
    }
    void openGate() {
        {
            std::lock_guard lock(mutex_);
            gateOpen_ = true;
        }
        gateChanged_.notify_all();
    }
    int parkedCount() {
        std::lock_guard lock(mutex_);
        return parked_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable gateChanged_;
    bool gateOpen_ = false;
    int parked_ = 0;
};

}  // namespace vqmap::test

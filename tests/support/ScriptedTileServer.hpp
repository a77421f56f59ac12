#pragma once

#include <map>
#include <mutex>
#include <string>

#include "support/LoopbackServer.hpp"
#include "support/SolidPng.hpp"

namespace vqmap::test {

// A loopback tile server whose replies the test scripts per path (any path not scripted is 404):
// the bytes, the caching headers, an ETag, and a number of failures before it serves. A request
// whose If-None-Match names the current ETag gets a 304 with the same caching headers. Counts,
// per path, the requests, the conditional ones (If-None-Match or If-Modified-Since) and the 304s.
class ScriptedTileServer {
public:
    struct Script {
        std::string body = solidPng(0x3366CC, 8);
        std::string cacheControl{};  // each header is sent when not empty
        std::string expires{};
        std::string etag{};
        std::string lastModified{};
        int failures = 0;  // the first `failures` requests are answered with failStatus
        int failStatus = 503;
    };
    struct Counts {
        int requests = 0;
        int conditional = 0;
        int notModified = 0;
        std::string lastIfNoneMatch;
    };

    ScriptedTileServer() {
        server_.server().Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            Counts& counts = counts_[req.path];
            ++counts.requests;
            const auto it = scripts_.find(req.path);
            if (it == scripts_.end()) {
                res.status = 404;
                return;
            }
            Script& script = it->second;
            if (script.failures > 0) {
                --script.failures;
                res.status = script.failStatus;
                return;
            }
            const std::string ifNoneMatch = req.get_header_value("If-None-Match");
            if (!ifNoneMatch.empty() || req.has_header("If-Modified-Since")) ++counts.conditional;
            counts.lastIfNoneMatch = ifNoneMatch;
            const auto send = [&res](const char* name, const std::string& value) {
                if (!value.empty()) res.set_header(name, value);
            };
            send("Cache-Control", script.cacheControl);
            send("Expires", script.expires);
            send("ETag", script.etag);
            send("Last-Modified", script.lastModified);
            if (!script.etag.empty() && ifNoneMatch == script.etag) {
                ++counts.notModified;
                res.status = 304;
                return;
            }
            res.set_content(script.body, "image/png");
        });
    }

    void script(const std::string& path, Script script) {
        std::lock_guard lock(mutex_);
        scripts_[path] = std::move(script);
    }
    Counts counts(const std::string& path) {
        std::lock_guard lock(mutex_);
        return counts_[path];
    }
    int requests(const std::string& path) { return counts(path).requests; }
    std::string url(const std::string& path) const { return server_.url(path); }

private:
    std::mutex mutex_;
    std::map<std::string, Script> scripts_;
    std::map<std::string, Counts> counts_;
    LoopbackServer server_;  // last: stopped first, while the maps above still exist
};

}  // namespace vqmap::test

#pragma once

#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "support/CgiProgram.hpp"
#include "support/LoopbackServer.hpp"
#include "support/TempFolder.hpp"

namespace vqmap::test {

// Debian's MapServer (package cgi-mapserver) serving the Taipei mapfile of the fixtures
// (fixtures/opengis/taipei.map over data/taipei) on 127.0.0.1 at a free port, from construction
// to destruction.
//
// The front is a loopback HTTP server of the tests that runs the `mapserv` CGI program once per
// GET of /mapserv with the CGI environment (REQUEST_METHOD, QUERY_STRING, ...); a config file
// names the mapfile (MS_MAPFILE), so requests need no map parameter, and a map=... parameter
// still selects a mapfile (MS_MAP_PATTERN allows any). Construction ends with a GetCapabilities
// round trip: ok() says whether the server works, error() why not (the program missing, its
// standard error, the reply it gave). Tests assert ok() first: a server that cannot start fails
// them, it never skips them.
class MapServerHarness {
public:
    MapServerHarness() : MapServerHarness(defaultFixtures()) {}

    explicit MapServerHarness(const std::filesystem::path& fixtures) {
        program_ = findProgram();
        if (program_.empty()) {
            error_ = "MapServer's CGI program mapserv was not found (package cgi-mapserver; run scripts/install-deps)";
            return;
        }
        const std::filesystem::path data =
            std::filesystem::weakly_canonical(fixtures / ".." / ".." / "data" / "taipei");
        if (!writeConfiguration(fixtures / "opengis" / "taipei.map", data)) return;
        server_.server().Get("/mapserv",
                             [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });
        checkCapabilities();
    }
    MapServerHarness(const MapServerHarness&) = delete;
    MapServerHarness& operator=(const MapServerHarness&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // The service's address, without a query.
    std::string url() const { return server_.url("/mapserv"); }
    std::string mapfile() const { return folder_ / "taipei.map"; }

    // The query strings received, in order of arrival (the start-up check excluded).
    std::vector<std::string> queries() {
        std::lock_guard lock(mutex_);
        return queries_;
    }
    // What mapserv wrote on its standard error so far.
    std::string errorLog() const { return TempFolder::readBytes(folder_ / "mapserv.log"); }

private:
    static std::filesystem::path defaultFixtures() {
#ifdef VQMAP_FIXTURES
        return VQMAP_FIXTURES;
#else
        return "tests/fixtures";
#endif
    }

    static std::string findProgram() {
        for (const char* candidate : {"/usr/bin/mapserv", "/usr/lib/cgi-bin/mapserv"}) {
            if (::access(candidate, X_OK) == 0) return candidate;
        }
        return {};
    }

    // The mapfile with its data folder and address filled in, and MapServer 8's config file.
    bool writeConfiguration(const std::filesystem::path& templatePath, const std::filesystem::path& data) {
        std::string map = TempFolder::readBytes(templatePath.string());
        if (map.empty()) {
            error_ = "the mapfile " + templatePath.string() + " is missing";
            return false;
        }
        replaceAll(map, "@DATA@", data.string());
        replaceAll(map, "@URL@", url());
        TempFolder::writeText(mapfile(), map);
        TempFolder::writeText(folder_ / "mapserver.conf", "CONFIG\n  ENV\n    MS_MAP_PATTERN \".\"\n    MS_MAPFILE \"" +
                                                              mapfile() + "\"\n  END\nEND\n");
        return true;
    }

    std::vector<std::string> environment(const std::string& query) const {
        std::vector<std::string> env{"REQUEST_METHOD=GET",
                                     "QUERY_STRING=" + query,
                                     "GATEWAY_INTERFACE=CGI/1.1",
                                     "SERVER_PROTOCOL=HTTP/1.1",
                                     "SERVER_NAME=127.0.0.1",
                                     "SCRIPT_NAME=/mapserv",
                                     "MAPSERVER_CONFIG_FILE=" + (folder_ / "mapserver.conf")};
        // What PROJ and GDAL need to find their data, as this process has it.
        for (const char* name : {"PATH", "PROJ_DATA", "PROJ_LIB", "GDAL_DATA", "LANG"}) {
            if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
        }
        return env;
    }

    void serve(const httplib::Request& req, httplib::Response& res) {
        const std::size_t mark = req.target.find('?');
        const std::string query = mark == std::string::npos ? std::string() : req.target.substr(mark + 1);
        {
            std::lock_guard lock(mutex_);
            if (started_) queries_.push_back(query);
        }
        const CgiReply reply = runCgi(program_, environment(query), folder_ / "mapserv.log");
        if (reply.status == 0) {
            res.status = 502;
            res.set_content(reply.failure, "text/plain");
            return;
        }
        res.status = reply.status;
        res.set_content(reply.body, reply.contentType.empty() ? "application/octet-stream" : reply.contentType);
    }

    // One GetCapabilities through the front; sets error_ unless it is a WMS capabilities document.
    void checkCapabilities() {
        httplib::Client client("127.0.0.1", port());
        client.set_read_timeout(30, 0);
        const auto res = client.Get("/mapserv?SERVICE=WMS&VERSION=1.1.1&REQUEST=GetCapabilities");
        std::ostringstream why;
        if (!res) {
            why << "no reply from the loopback front (" << httplib::to_string(res.error()) << ")";
        } else if (res->status != 200 || res->body.find("<WMT_MS_Capabilities") == std::string::npos) {
            why << "GetCapabilities answered HTTP " << res->status << ": " << res->body.substr(0, 400);
        }
        if (!why.str().empty()) {
            error_ =
                "MapServer did not start: " + why.str() + "; mapserv's standard error: " + errorLog().substr(0, 400);
        }
        std::lock_guard lock(mutex_);
        started_ = true;
    }

    int port() const {
        const std::string address = server_.url("");
        return std::atoi(address.substr(address.rfind(':') + 1).c_str());
    }

    static void replaceAll(std::string& text, const std::string& from, const std::string& to) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
    }

    TempFolder folder_;
    std::string program_;
    std::string error_;
    std::mutex mutex_;
    std::vector<std::string> queries_;
    bool started_ = false;
    LoopbackServer server_;  // last: stopped first, while the rest is still there for its handlers
};

// A fixture over Base whose test suite shares one server, started before its first test and
// stopped after its last; each test fails at once, with the reason, when the server does not work.
template <typename Base>
class WithMapServer : public Base {
protected:
    static void SetUpTestSuite() { server_ = new MapServerHarness(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        Base::SetUp();
        ASSERT_TRUE(server_->ok()) << server_->error();
    }

    static inline MapServerHarness* server_ = nullptr;
};

}  // namespace vqmap::test

#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "vqmap/utils/Signal.hpp"

namespace vqmap {

// The device's location service as an application sees it: it reports positions at about the
// requested interval once started, and says when the user refused access (muted). Positions are
// WGS 84 degrees; a fix without a position comes as NaN longitude and latitude.
//
// Updates come from the event loop (never inside start()), on the UI thread. A source stops
// reporting when it is stopped or destroyed.
class LocationSource {
public:
    LocationSource() = default;
    LocationSource(const LocationSource&) = delete;
    LocationSource& operator=(const LocationSource&) = delete;
    virtual ~LocationSource();

    // Milliseconds between reports; the source may report less often when it has nothing new.
    virtual void setRequestedUpdateInterval(int ms) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    // True once access to the position was refused; updates may still come (a coarse position).
    virtual bool isMuted() const = 0;

    Signal<double, double> onUpdate;  // longitude, latitude
    Signal<> onMutedChange;

    // The system's default source, or null where the platform offers none.
    static std::unique_ptr<LocationSource> createDefault();
    // Replays an NMEA 0183 log (RMC and GGA sentences) at the pace of its own time stamps, as a
    // receiver would have reported it; sentences that fail their checksum or make no sense are
    // skipped. Null with `error` set when the file cannot be opened.
    static std::unique_ptr<LocationSource> createNmeaReplay(const std::filesystem::path& log, std::string& error);
};

}  // namespace vqmap

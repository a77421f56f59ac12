#pragma once

#include <memory>

#include "vqmap/platform/device/LocationSource.hpp"

class QGeoPositionInfoSource;

namespace vqmap {

// A LocationSource over a Qt Positioning source (the system's default one, or Qt's NMEA source
// in simulation mode over a log file). Needs a QCoreApplication. A position update whose
// coordinate is not valid is reported as NaN, NaN; an access error makes the source muted.
class QtLocationSource final : public LocationSource {
public:
    // Takes the Qt source over (and the device it reads, when it is its parent).
    explicit QtLocationSource(QGeoPositionInfoSource* source);
    ~QtLocationSource() override;

    void setRequestedUpdateInterval(int ms) override;
    void start() override;
    void stop() override;
    bool isMuted() const override { return muted_; }

private:
    struct Connections;

    std::unique_ptr<QGeoPositionInfoSource> source_;
    std::unique_ptr<Connections> connections_;
    bool muted_ = false;
    bool running_ = false;
};

}  // namespace vqmap

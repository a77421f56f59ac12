#include "vqmap/platform/device/LocationSource.hpp"

#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <system_error>

#include "vqmap/platform/device/QtLocationSource.hpp"

namespace vqmap {

LocationSource::~LocationSource() = default;

std::unique_ptr<LocationSource> LocationSource::createDefault() {
    QGeoPositionInfoSource* source = QGeoPositionInfoSource::createDefaultSource(nullptr);
    if (source == nullptr) return nullptr;
    return std::make_unique<QtLocationSource>(source);
}

std::unique_ptr<LocationSource> LocationSource::createNmeaReplay(const std::filesystem::path& log, std::string& error) {
    // A named pipe or a device would block the open, or never end: only regular files.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(log, ignored)) {
        error = std::filesystem::exists(log, ignored) ? "not a regular file" : "no such file";
        return nullptr;
    }
    auto nmea = std::make_unique<QNmeaPositionInfoSource>(QNmeaPositionInfoSource::SimulationMode);
    // A child of the source, so it goes with it.
    auto* file = new QFile(QString::fromStdU16String(log.u16string()), nmea.get());
    if (!file->open(QIODevice::ReadOnly)) {
        error = file->errorString().toStdString();
        return nullptr;
    }
    nmea->setDevice(file);
    return std::make_unique<QtLocationSource>(nmea.release());
}

}  // namespace vqmap

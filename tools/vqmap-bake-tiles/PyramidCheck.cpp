#include "PyramidCheck.hpp"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <filesystem>
#include <system_error>

#include "TileBaker.hpp"
#include "TileRange.hpp"

namespace vqmap {

bool PyramidCheck::readable(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Qt's decoders refuse a file cut short (libpng reports the missing data) instead of
    // returning the part they read.
    return !QImage::fromData(file.readAll()).isNull();
}

std::vector<PyramidCheck::LevelReport> PyramidCheck::run(const std::string& folder, const Settings& tiling,
                                                         const Extent& lonLatBox, int firstLevel, int lastLevel,
                                                         int margin) {
    std::vector<LevelReport> reports;
    for (int level = firstLevel; level <= lastLevel; ++level) {
        const TileRange range = TileRange::ofBox(tiling, lonLatBox, level, margin);
        LevelReport report;
        report.level = level;
        report.expected = range.count();
        for (std::int64_t m = range.minM; m <= range.maxM; ++m) {
            for (std::int64_t n = range.minN; n <= range.maxN; ++n) {
                const std::string path = TileBaker::tilePath(folder, level, m, n);
                std::error_code code;
                if (!std::filesystem::is_regular_file(path, code))
                    report.missing.push_back(path);
                else if (!readable(path))
                    report.unreadable.push_back(path);
            }
        }
        reports.push_back(std::move(report));
    }
    return reports;
}

}  // namespace vqmap

#include "PyramidCheck.hpp"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "TileBaker.hpp"
#include "TileRange.hpp"

namespace vqmap {

namespace {

std::uint32_t bigEndian32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

// Walks the chunk list: signature, then length, type, data and CRC per chunk, ending with IEND.
// A decoder may accept a file cut inside its image data and show a partial picture; this does not.
bool pngChunksComplete(const QByteArray& bytes) {
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto size = static_cast<std::size_t>(bytes.size());
    if (size < sizeof kSignature || !std::equal(kSignature, kSignature + sizeof kSignature, data)) return false;
    std::size_t at = sizeof kSignature;
    while (size - at >= 12) {
        const std::uint32_t length = bigEndian32(data + at);
        if (length > size - at - 12) return false;
        const bool end = std::equal(data + at + 4, data + at + 8, "IEND");
        at += 12 + length;
        if (end) return true;
    }
    return false;
}

}  // namespace

bool PyramidCheck::readable(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (std::filesystem::path(path).extension() == ".png" && !pngChunksComplete(bytes)) return false;
    return !QImage::fromData(bytes).isNull();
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
                if (!std::filesystem::is_regular_file(path, code)) report.missing.push_back(path);
                else if (!readable(path)) report.unreadable.push_back(path);
            }
        }
        reports.push_back(std::move(report));
    }
    return reports;
}

}  // namespace vqmap

// One real-world tile drawn with a small style against the picture made once by the project (see
// tests/fixtures/layers/vector/README.md for how, and for the tolerance).
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "vqmap/layers/vector/VectorTileRenderer.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/vectorstyle/StyleReader.hpp"
#include "vqmap/vectortiles/MvtDecoder.hpp"

namespace vqmap {
namespace {

// Reads a vector tile and a style from disk, decodes and parses them, draws the tile through
// VectorTileRenderer and counts the pixels that stray from a stored PNG. Both pictures are brought
// to ARGB32 first, so the comparison works on plain channel values. With VQMAP_WRITE_PICTURES set,
// the drawing is saved and nothing is compared.
const std::filesystem::path kFolder = std::filesystem::path(VQMAP_FIXTURES) / "layers/vector";
constexpr int kChannelTolerance = 2;       // per channel, 0-255
constexpr double kPixelTolerance = 0.002;  // share of pixels allowed beyond it

// A file that cannot be opened gives an empty string, not an error, so callers must check the path
// or the parsed result.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QImage toImage(const BitmapData& bitmap) {
    QImage image(bitmap.getWidth(), bitmap.getHeight(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, bitmap.getPixel32(x, y));
    }
    return image;
}

// The largest single-channel difference, not the sum: being off by 2 in all four channels still
// passes, by 3 in one does not.
int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

TEST(VectorTilePictureTest, TheDensestSanFranciscoTileLooksAsTheReferencePicture) {
    const auto tilePath = std::filesystem::path(VQMAP_MVT_FIXTURES) / "real-world/sanfrancisco/15-5239-12667.mvt";
    ASSERT_TRUE(std::filesystem::exists(tilePath))
        << "the vector tile fixture package is missing at " << VQMAP_MVT_FIXTURES << " (scripts/install-deps)";
    const std::string bytes = readFile(tilePath);
    const MvtDecodeResult decoded =
        MvtDecoder().decode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    StyleReadResult style = StyleReader::read(readFile(kFolder / "small-style.json"));
    ASSERT_TRUE(style.document) << style.error;
    // Checked before the next line moves the document out of the result.
    EXPECT_TRUE(style.document->warnings.empty());
    const VectorTileRenderer renderer(std::make_shared<const StyleDocument>(std::move(*style.document)));

    const QImage drawn = toImage(*renderer.draw(*decoded.tile, VectorTileView{15, 256, 1}));
    if (const char* out = std::getenv("VQMAP_WRITE_PICTURES")) {
        // QImage::save creates no folders, so the target directory must already exist.
        ASSERT_TRUE(drawn.save(QString::fromStdString(std::string(out) + "/sf-15-5239-12667.png")));
        return;
    }
    const QImage reference(QString::fromStdString((kFolder / "sf-15-5239-12667.png").string()));
    // A reference that failed to load has size 0 x 0 and stops here, before the loop reads pixels
    // by the drawing's coordinates.
    ASSERT_EQ(reference.size(), drawn.size());
    const QImage expected = reference.convertToFormat(QImage::Format_ARGB32);
    int off = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            off += channelDistance(drawn.pixel(x, y), expected.pixel(x, y)) > kChannelTolerance ? 1 : 0;
    }
    // The cast rounds down: a 256 x 256 picture allows 131 pixels (65536 * 0.002 = 131.07).
    EXPECT_LE(off, static_cast<int>(kPixelTolerance * drawn.width() * drawn.height())) << off << " pixels differ";
}

}  // namespace
}  // namespace vqmap

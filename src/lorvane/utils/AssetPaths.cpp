/*
 * Maps the application's logical image names to files and loads them as icons for the map. An icon
 * comes back either as shared pixels or, when loading failed, as the file's path; densityIcon
 * chooses an image by screen density, loads it through icon and tells the two outcomes apart to
 * decide whether to fall back.
 */
#include "lorvane/utils/AssetPaths.hpp"

#include <QImage>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "lorvane/utils/AppUtils.hpp"
#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/qt/BitmapImage.hpp"
#include "vqmap/platform/io/Files.hpp"

namespace lorvane {

namespace {

constexpr std::size_t kMaxIconBytes = 1u << 20;
constexpr int kMaxIconEdge = 512;  // pixels
constexpr int kDensityClasses[] = {160, 240, 320};

}  // namespace

std::filesystem::path AssetPaths::resolve(std::string_view logical) {
    constexpr std::string_view kPrefix = "/assets/";
    if (!logical.starts_with(kPrefix)) return std::filesystem::path(logical);
    return AppUtils::installPath() / "assets" / std::filesystem::path(logical.substr(kPrefix.size()));
}

vqmap::SymbolIcon AssetPaths::icon(std::string_view logical) {
    // Keyed by the resolved path, so a changed install path leads to new entries. Nothing is ever
    // removed, and no lock guards the map: calls belong on one thread.
    static std::map<std::string, std::shared_ptr<vqmap::BitmapData>> images;
    const std::filesystem::path file = resolve(logical);
    const std::string key = file.string();
    if (const auto found = images.find(key); found != images.end()) return found->second;
    std::vector<std::uint8_t> bytes;
    if (vqmap::Files::tryReadBytes(file, kMaxIconBytes, bytes) != vqmap::Files::ReadStatus::Ok) return key;
    QImage image;
    // The edge limit is checked after decoding; an image 513 pixels wide is refused like an
    // unreadable one.
    if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size())) || image.width() > kMaxIconEdge ||
        image.height() > kMaxIconEdge)
        return key;
    auto data = vqmap::BitmapImage::adopt(std::move(image));
    images.emplace(key, data);
    return data;
}

vqmap::SymbolIcon AssetPaths::densityIcon(const std::function<std::string(int density)>& pathOf, int density,
                                          double ratio) {
    const double wanted = density * ratio;
    int dense = density;
    // Takes the first class above density that reaches wanted, or the last one if none does. With
    // density 160, a ratio of 1.5 wants 240 and stops there; a ratio of 3 wants 480 and ends at
    // 320.
    for (const int d : kDensityClasses) {
        if (d <= density) continue;
        dense = d;
        if (d >= wanted) break;
    }
    // Written as a negation so that a NaN ratio also ends with the class's own image.
    if (!(wanted > density) || dense == density) return icon(pathOf(density));
    const vqmap::SymbolIcon denser = icon(pathOf(dense));
    const auto* image = std::get_if<std::shared_ptr<vqmap::BitmapData>>(&denser);
    // The denser image did not load and the icon holds only its path, so the plain class is used
    // unscaled.
    if (image == nullptr) return icon(pathOf(density));
    // For density 160 and dense 240 this is 2/3: an image of 72 by 72 shows as 48 by 48, placed at
    // -24, -48.
    const double scale = static_cast<double>(density) / dense;
    // Each call builds new nodes, while the captured pointer shares one set of pixels among them
    // and keeps it alive.
    return vqmap::DisplayClass([data = *image, scale] {
        auto node = std::make_shared<vqmap::DisplayNode>();
        auto shown = node->addChild(std::make_shared<vqmap::Bitmap>(data));
        shown->setScale(scale, scale);
        // Centred on the point horizontally, its bottom edge on it: where a plain icon stands.
        shown->setPosition(-data->getWidth() * scale * 0.5, -data->getHeight() * scale);
        return node;
    });
}

}  // namespace lorvane

/*
 * Reads an XML settings file into public fields and lists the shapefiles of a data folder as
 * layers. read() loads and parses the text, parseConfig fills the fields through the typed
 * getters, and checkMapValues then swaps values the map cannot use for defaults. A bad file does
 * not stop construction: it leaves lines in problems_, for which complain counts newlines in
 * text_, so text_ must hold the text that was parsed. Because read() clears layers, the shapefiles
 * are listed after it.
 */
#include "lorvane/utils/SettingsUtils.hpp"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "lorvane/datas/LayerData.hpp"
#include "lorvane/utils/AppUtils.hpp"
#include "lorvane/utils/ValueText.hpp"
#include "vqmap/core/Extent.hpp"
#include "vqmap/platform/io/Files.hpp"
#include "vqmap/platform/io/XmlDocument.hpp"
#include "vqmap/referencing/SpatialReference.hpp"
#include "vqmap/utils/NumberText.hpp"
#include "vqmap/utils/Text.hpp"

namespace lorvane {

namespace {

constexpr std::int32_t kMinTileSize = 64;  // pixels; 16 asks for a cell window of thousands, 4096 for huge images
constexpr std::int32_t kMaxTileSize = 1024;
constexpr double kMinFactor = 1.1;  // closer to 1, neighbouring levels are the same picture
constexpr double kMaxFactor = 16;
// The bbox's width at level 0, in pixels: beyond these a level's pixel is lost in rounding.
constexpr double kMinLevel0Pixels = 1.0 / (1 << 24);
constexpr double kMaxLevel0Pixels = double(std::int64_t{1} << 32);
constexpr double kMinBoxShare = 1e-9;  // of the box's coordinates: a thinner box has no room for a pixel

bool positiveFinite(double v) { return std::isfinite(v) && v > 0; }

bool usableBox(const std::string& text) {
    const vqmap::Extent box = vqmap::Extent::fromString(text);
    if (!(std::isfinite(box.minX) && std::isfinite(box.minY) && std::isfinite(box.maxX) && std::isfinite(box.maxY)))
        return false;
    // The threshold grows with the largest coordinate and is at least 1e-9. The world box has size
    // 20037508.3392, so its sides must exceed about 0.02; a reversed box has a negative side and
    // fails.
    const double size = std::max({1.0, std::abs(box.minX), std::abs(box.maxX), std::abs(box.minY), std::abs(box.maxY)});
    return box.maxX - box.minX > kMinBoxShare * size && box.maxY - box.minY > kMinBoxShare * size;
}

double boxWidth(const std::string& text) {
    const vqmap::Extent box = vqmap::Extent::fromString(text);
    return box.maxX - box.minX;
}

// A DOCTYPE that declares entities: refused, since no value may come from a declaration.
pugi::xml_node entityDeclaration(const vqmap::XmlDocument& document) {
    // A DOCTYPE is a child of the document, beside the root element, and its node value carries
    // the internal subset as raw text, so a plain search finds the declaration.
    for (pugi::xml_node node : document.document().children()) {
        if (node.type() == pugi::node_doctype &&
            std::string_view(node.value()).find("<!ENTITY") != std::string_view::npos)
            return node;
    }
    return {};
}

}  // namespace

SettingsUtils::SettingsUtils() {
    const std::filesystem::path target = AppUtils::confPath() / kFileName;
    copyShippedFile(target);
    read(target);
    listShapefile(layers, AppUtils::dataPath());
}

SettingsUtils::SettingsUtils(const std::filesystem::path& file, const std::filesystem::path& dataFolder) {
    read(file);
    listShapefile(layers, dataFolder);
}

SettingsUtils::~SettingsUtils() = default;

void SettingsUtils::copyShippedFile(const std::filesystem::path& target) {
    std::error_code error;
    // symlink_status looks at the link itself, so a dangling link counts as something there and is
    // left alone. Errors here and in the copy are dropped; a file still missing becomes a problem
    // when read() tries it.
    if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) return;
    // copy_file without overwrite refuses an existing target, so a file made meanwhile stays.
    std::filesystem::copy_file(AppUtils::installPath() / "confs" / kFileName, target,
                               std::filesystem::copy_options::none, error);
}

void SettingsUtils::read(const std::filesystem::path& file) {
    file_ = file;
    layers.clear();
    std::vector<std::uint8_t> bytes;
    std::error_code reason;
    const auto status = vqmap::Files::tryReadBytes(file, kMaxFileBytes, bytes, &reason);
    // On this and the other early exits parseConfig does not run, so the fields keep the initial
    // values given in the class.
    if (status != vqmap::Files::ReadStatus::Ok) {
        const std::string why = vqmap::Files::describe(status, kMaxFileBytes, reason);
        problems_.push_back(file.string() + ": cannot be read (" + why + "); every setting takes its default");
        return;
    }
    text_.assign(bytes.begin(), bytes.end());
    if (text_.starts_with("\xEF\xBB\xBF")) text_.erase(0, 3);
    try {
        // pugixml leaves DOCTYPE nodes out by default; without parse_doctype the entity check
        // below would find nothing.
        const vqmap::XmlDocument document = vqmap::XmlDocument::parse(text_, pugi::parse_default | pugi::parse_doctype);
        if (const pugi::xml_node doctype = entityDeclaration(document)) {
            complain(doctype, "entity declarations are not read; every setting takes its default");
            return;
        }
        // A missing settings element gives a null node, from which each getter takes its fallback.
        parseConfig(document.root().child("settings"));
    } catch (const vqmap::XmlParseError& e) {
        problems_.push_back(file.string() + ":" + std::to_string(e.getLine()) + ": not well-formed XML (" +
                            e.getMessage() + "); every setting takes its default, the file is left as it is");
    }
}

void SettingsUtils::parseConfig(pugi::xml_node settings) {
    bgcolor = getUInt(settings, "bgcolor", 0);
    tilesize = getInt(settings, "tilesize", 256);
    factor = getNumber(settings, "factor", 2);
    srsCode = getString(settings, "epsg", "EPSG:900913");
    minLevel = getInt(settings, "minLevel", 12);
    maxLevel = getInt(settings, "maxLevel", 16);
    bbox = getString(settings, "bbox", kWorldBox);
    maxResolution = getNumber(settings, "maxResolution", 156543.0339);
    // The check must run before extent is read, since extent falls back to bbox: a refused bbox
    // has become the world box by then.
    checkMapValues(settings);
    extent = getString(settings, "extent", bbox);
    drawLineColor = getUInt(settings, "drawLineColor", 0);
    drawLineWidth = getNumber(settings, "drawLineWidth", 1);
    drawFillColor = getUInt(settings, "drawFillColor", 0);
    drawFillAlpha = getNumber(settings, "drawFillAlpha", 0.8);
    geocoder = std::string(vqmap::trimBlanks(getString(settings, "geocoder", "")));
    geocoderKey = std::string(vqmap::trimBlanks(getString(settings, "geocoderKey", "")));
    vectorTiles = std::string(vqmap::trimBlanks(getString(settings, "vectortiles", "")));
    vectorStyle = std::string(vqmap::trimBlanks(getString(settings, "vectorstyle", "")));
}

void SettingsUtils::checkMapValues(pugi::xml_node settings) {
    // Blanks around the code are read past here, as the text is kept as written.
    const auto reference = vqmap::SpatialReference::get(vqmap::trimBlanks(srsCode));
    if (!reference || !reference->projection) {
        complain(settings.child("epsg"), "epsg " + vqmap::quoteForMessage(srsCode, 80) +
                                             " is not a reference system the map knows; EPSG:900913 is used");
        srsCode = "EPSG:900913";
    }
    if (tilesize < kMinTileSize || tilesize > kMaxTileSize) {
        complain(settings.child("tilesize"), "tilesize " + std::to_string(tilesize) + " is not a tile size from " +
                                                 std::to_string(kMinTileSize) + " to " + std::to_string(kMaxTileSize) +
                                                 " pixels; 256 is used");
        tilesize = 256;
    }
    // Written as a negated range so that NaN, which readReal gives for text without a number, is
    // refused too.
    if (!(factor >= kMinFactor && factor <= kMaxFactor)) {
        complain(settings.child("factor"), "factor " + vqmap::formatNumber(factor) + " is not a number from " +
                                               vqmap::formatNumber(kMinFactor) + " to " +
                                               vqmap::formatNumber(kMaxFactor) + "; 2 is used");
        factor = 2;
    }
    if (!usableBox(bbox)) {
        complain(settings.child("bbox"), "bbox " + vqmap::quoteForMessage(bbox, 80) +
                                             " is not four numbers minX,minY,maxX,maxY with " +
                                             "minimum below maximum; the world box is used");
        bbox = kWorldBox;
    }
    // The bbox must be settled first, as its width enters here. With the defaults, 40075016.6784 /
    // 156543.0339 gives about 256 pixels, far inside the limits; a maxResolution of 0 is refused
    // by positiveFinite.
    const double level0Pixels = boxWidth(bbox) / maxResolution;
    if (!positiveFinite(maxResolution) || !(level0Pixels >= kMinLevel0Pixels && level0Pixels <= kMaxLevel0Pixels)) {
        complain(settings.child("maxResolution"), "maxResolution " + vqmap::formatNumber(maxResolution) +
                                                      " is not a positive number that gives the bbox a size in "
                                                      "pixels; 156543.0339 is used");
        maxResolution = 156543.0339;
    }
}

void SettingsUtils::complain(pugi::xml_node at, const std::string& what) {
    std::size_t line = 1;
    if (at) {
        const auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(at.offset_debug(), 0));
        line += static_cast<std::size_t>(std::count(
            text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(std::min(offset, text_.size())), '\n'));
    }
    problems_.push_back(file_.string() + ":" + std::to_string(line) + ": " + what);
}

void SettingsUtils::parseLayers(pugi::xml_node element) {
    for (pugi::xml_node layer : element.children("layer")) {
        auto entry = std::make_shared<LayerData>();
        // The number is the position in the whole list, shapefiles included: after two shapefiles
        // the first element here becomes "xml2".
        entry->id = "xml" + std::to_string(layers.size());
        entry->type = layer.attribute("type").value();
        entry->title = layer.attribute("title").value();
        entry->key = layer.attribute("key").value();
        entry->imgurl = layer.attribute("imgurl").value();
        entry->url = layer.attribute("url").value();
        entry->layers = layer.attribute("layers").value();
        entry->extension = layer.attribute("extension").value();
        entry->tableId = layer.attribute("tableId").value();
        entry->srsCode = layer.attribute("epsg").value();
        // Absent attributes read as empty text, so a missing order or colour becomes 0, and
        // selected holds only for exactly "true".
        entry->setOrder(ValueText::readInteger(layer.attribute("order").value()));
        entry->setSelected(std::string_view(layer.attribute("selected").value()) == "true");
        entry->lineColor = static_cast<std::int32_t>(ValueText::readUnsigned(layer.attribute("lineColor").value()));
        entry->fillColor = static_cast<std::int32_t>(ValueText::readUnsigned(layer.attribute("fillColor").value()));
        entry->lineWidth = ValueText::readReal(layer.attribute("lineWidth").value());
        entry->fillAlpha = ValueText::readReal(layer.attribute("fillAlpha").value());
        layers.push_back(std::move(entry));
    }
}

void SettingsUtils::listShapefile(std::vector<std::shared_ptr<LayerData>>& list, const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Opening and advancing report through error instead of throwing, so a folder that cannot be
    // read further ends the list with what was found. The order is the file system's, so the ids
    // may differ between runs.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // A separate error code, so that one entry whose status cannot be read is skipped without
        // ending the loop.
        std::error_code statusError;
        if (!it->is_regular_file(statusError)) continue;  // sub-folders, and what is no file
        const std::filesystem::path& path = it->path();
        if (!vqmap::equalsIgnoringCase(path.extension().string(), ".shp")) continue;
        auto entry = std::make_shared<LayerData>();
        entry->id = "shp" + std::to_string(list.size());
        entry->type = "SHP";
        entry->title = path.filename().string();
        entry->url = path.string();
        entry->setOrder(-1);
        entry->setSelected(false);
        list.push_back(std::move(entry));
    }
}

std::string SettingsUtils::getString(pugi::xml_node element, std::string_view name, std::string_view fallback) {
    // The name is copied because a string_view need not end in a null character, which child()
    // relies on. A missing element gives an empty text, not a null pointer, so its first character
    // may be read.
    const pugi::xml_node child = element.child(std::string(name).c_str());
    const char* text = child.child_value();
    return *text != '\0' ? std::string(text) : std::string(fallback);
}

// The fallback serves only for a missing or empty element. Text that is present but unreadable
// gives 0, and reading stops at the first non-digit: "12abc" gives 12.
std::int32_t SettingsUtils::getInt(pugi::xml_node element, std::string_view name, std::int32_t fallback) {
    return ValueText::readInteger(getString(element, name, std::to_string(fallback)));
}

// Unlike in getInt, the whole text must be a number: "12abc" gives 0, while "0xFFFFFF" gives
// 16777215.
std::uint32_t SettingsUtils::getUInt(pugi::xml_node element, std::string_view name, std::uint32_t fallback) {
    return ValueText::readUnsigned(getString(element, name, std::to_string(fallback)));
}

// Text without a leading number gives NaN, which checkMapValues catches for factor and
// maxResolution.
double SettingsUtils::getNumber(pugi::xml_node element, std::string_view name, double fallback) {
    return ValueText::readReal(getString(element, name, vqmap::formatNumber(fallback)));
}

}  // namespace lorvane

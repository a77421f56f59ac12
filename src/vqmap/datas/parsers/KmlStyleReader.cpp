/*
 * Fills KmlResult::styles in two passes over nodes the caller has gathered. loadStyles builds one
 * KmlStyle per Style element that has an id, letting local helpers write over the defaults and
 * list unread numbers as skipped. loadStyleMaps must run after it, since it only looks up styles
 * already stored and gives them another key. Both colour functions share one hexadecimal reader,
 * so malformed colour text yields a fallback value, not an error.
 */
#include "vqmap/datas/parsers/KmlStyleReader.hpp"

#include <cmath>
#include <memory>
#include <string>

#include "vqmap/datas/parsers/KmlResult.hpp"
#include "vqmap/utils/NumberText.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

// The leading hexadecimal digits of text as a number; -1 when it starts with none.
std::int32_t leadingHex(std::string_view text) {
    // -1 keeps "no digit" apart from a real zero: "00" gives 0, and each caller picks its own
    // fallback for -1.
    std::int32_t value = -1;
    for (char c : text) {
        const int digit = hexDigit(c);
        if (digit < 0) break;
        value = (value < 0 ? 0 : value) * 16 + digit;  // at most 6 digits: no overflow
    }
    return value;
}

std::string childText(pugi::xml_node parent, const char* name) {
    return std::string(trimBlanks(XmlSearch::textOf(parent.child(name))));
}

void readLineStyle(pugi::xml_node line, KmlStyle& style, XmlIssueList& skipped) {
    if (line.child("color")) style.lineColor = KmlStyleReader::KMLColorsToRGB(childText(line, "color"));
    if (pugi::xml_node width = line.child("width")) {
        const std::string text = childText(line, "width");
        const std::optional<double> value = parseLeadingNumber(text);
        if (value && std::isfinite(*value) && *value >= 0) {
            style.lineWidth = *value;
        } else {
            skipped.add(XmlSearch::offsetOf(width), "LineStyle width " + quoteForMessage(text) + " not read");
        }
    }
}

void readIconStyle(pugi::xml_node icon, KmlStyle& style, XmlIssueList& skipped) {
    // child() on a null pugixml node gives a null node, so a missing Icon needs no test of its
    // own.
    if (pugi::xml_node href = icon.child("Icon").child("href")) {
        style.iconHref = std::string(trimBlanks(XmlSearch::textOf(href)));
    }
    if (pugi::xml_node scale = icon.child("scale")) {
        const std::string text = childText(icon, "scale");
        const std::optional<double> value = parseLeadingNumber(text);
        // Both bounds are included: 100 is taken, while 100.5 is listed as skipped and the scale
        // stays as it was.
        if (value && std::isfinite(*value) && *value >= 0 && *value <= 100) {
            style.iconScale = *value;
        } else {
            skipped.add(XmlSearch::offsetOf(scale), "IconStyle scale " + quoteForMessage(text) + " not read");
        }
    }
}

void readPolyStyle(pugi::xml_node poly, KmlStyle& style) {
    if (poly.child("color")) {
        const std::string color = childText(poly, "color");
        style.fillColor = KmlStyleReader::KMLColorsToRGB(color);
        style.fillAlpha = KmlStyleReader::KMLColorsToAlpha(color);
    }
    if (poly.child("fill") && childText(poly, "fill") == "0") {
        style.fillColor = 0;
        style.fillAlpha = 0;
    }
    if (poly.child("outline") && childText(poly, "outline") == "0") {
        style.lineColor = 0;
        style.lineWidth = 0;
    }
}

}  // namespace

void KmlStyleReader::loadStyles(const XmlSearch::NodeList& styles, KmlResult& result) {
    for (pugi::xml_node element : styles) {
        const std::string_view id = element.attribute("id").value();
        if (id.empty()) continue;
        auto style = std::make_shared<KmlStyle>();
        const std::int32_t base = element.child("color") ? KMLColorsToRGB(childText(element, "color")) : 0;
        style->lineColor = base;
        style->fillColor = base;
        if (pugi::xml_node icon = element.child("IconStyle")) readIconStyle(icon, *style, result.skipped);
        if (pugi::xml_node line = element.child("LineStyle")) readLineStyle(line, *style, result.skipped);
        // PolyStyle is read last because its outline of 0 must override the colour and width
        // LineStyle may have set.
        if (pugi::xml_node poly = element.child("PolyStyle")) readPolyStyle(poly, *style);
        result.styles.insert_or_assign("#" + std::string(id), std::move(style));
    }
}

void KmlStyleReader::loadStyleMaps(const XmlSearch::NodeList& maps, KmlResult& result) {
    for (pugi::xml_node element : maps) {
        const std::string_view id = element.attribute("id").value();
        if (id.empty()) continue;
        for (pugi::xml_node pair : element.children("Pair")) {
            if (childText(pair, "key") != "normal") continue;
            // The styleUrl needs its "#" to match a key. A map stored earlier in this loop can be
            // found too, a later one not yet. Both keys then share one KmlStyle object.
            const auto found = result.styles.find(childText(pair, "styleUrl"));
            if (found != result.styles.end()) result.styles.insert_or_assign("#" + std::string(id), found->second);
            // The first "normal" pair decides, even when its style was not found.
            break;
        }
    }
}

std::int32_t KmlStyleReader::KMLColorsToRGB(std::string_view text) {
    std::string digits;
    // "7fcc8040" gives the digits "4080cc", so 0x4080cc. Missing places are left out: "ff12"
    // leaves "12", which is 0x12.
    for (std::size_t i : {6u, 7u, 4u, 5u, 2u, 3u}) {
        if (i < text.size()) digits += text[i];
    }
    const std::int32_t value = leadingHex(digits);
    return value < 0 ? 0 : value;
}

double KmlStyleReader::KMLColorsToAlpha(std::string_view text) {
    // "7f" gives 127 / 255, about 0.498; "00" gives 0, fully transparent.
    const std::int32_t value = leadingHex(text.substr(0, 2));
    return value < 0 ? 1.0 : value / 255.0;
}

}  // namespace vqmap

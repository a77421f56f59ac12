#include "GeoJsonReader.hpp"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <cmath>

#include "common/ArgParser.hpp"
#include "vqmap/utils/NumberText.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap_bake {

namespace {

bool readPosition(const QJsonValue& value, vqmap::Coord& out) {
    const QJsonArray a = value.toArray();
    if (a.size() < 2 || !a[0].isDouble() || !a[1].isDouble()) return false;
    out = vqmap::Coord{a[0].toDouble(), a[1].toDouble()};
    return std::isfinite(out.x) && std::isfinite(out.y);
}

bool readLine(const QJsonValue& value, std::vector<vqmap::Coord>& out) {
    if (!value.isArray()) return false;
    for (const QJsonValue& p : value.toArray()) {
        vqmap::Coord c;
        if (!readPosition(p, c)) return false;
        out.push_back(c);
    }
    return true;
}

// Appends the lines of an array of lines (a polygon's rings, a multi line's strings).
bool readLines(const QJsonValue& value, std::vector<std::vector<vqmap::Coord>>& out) {
    if (!value.isArray()) return false;
    for (const QJsonValue& line : value.toArray()) {
        out.emplace_back();
        if (!readLine(line, out.back())) return false;
    }
    return true;
}

bool readGeometry(const QJsonObject& geometry, GeoFeature& feature) {
    const QString type = geometry.value("type").toString();
    const QJsonValue coords = geometry.value("coordinates");
    if (type == "Point" || type == "MultiPoint") {
        feature.kind = GeoFeature::Kind::Point;
        const QJsonArray points = type == "Point" ? QJsonArray{coords} : coords.toArray();
        for (const QJsonValue& p : points) {
            vqmap::Coord c;
            if (!readPosition(p, c)) return false;
            feature.parts.push_back({c});
        }
        return !feature.parts.empty();
    }
    if (type == "LineString" || type == "MultiLineString") {
        feature.kind = GeoFeature::Kind::Line;
        if (type == "LineString") {
            feature.parts.emplace_back();
            return readLine(coords, feature.parts.back());
        }
        return readLines(coords, feature.parts);
    }
    if (type == "Polygon" || type == "MultiPolygon") {
        feature.kind = GeoFeature::Kind::Polygon;
        if (type == "Polygon") return readLines(coords, feature.parts);
        if (!coords.isArray()) return false;
        for (const QJsonValue& polygon : coords.toArray()) {
            if (!readLines(polygon, feature.parts)) return false;
        }
        return true;
    }
    return false;
}

// Drawing and label placement take a part's first position, so a part must have one.
bool hasEmptyPart(const GeoFeature& feature) {
    return std::any_of(feature.parts.begin(), feature.parts.end(), [](const auto& part) { return part.empty(); });
}

}  // namespace

std::string GeoFeature::property(const std::string& name) const {
    const auto it = properties.find(name);
    return it == properties.end() ? std::string() : it->second;
}

bool GeoJsonReader::read(const std::string& path, std::vector<GeoFeature>& features, std::string& error) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + ": cannot be read";
        return false;
    }
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError) {
        error =
            path + ": not JSON at offset " + std::to_string(parse.offset) + ": " + parse.errorString().toStdString();
        return false;
    }
    const QJsonObject root = document.object();
    if (root.value("type").toString() != "FeatureCollection" || !root.value("features").isArray()) {
        error = path + ": not a GeoJSON FeatureCollection";
        return false;
    }
    features.clear();
    int index = 0;
    for (const QJsonValue& value : root.value("features").toArray()) {
        const QJsonObject object = value.toObject();
        const QJsonValue geometry = object.value("geometry");
        if (!geometry.isNull()) {
            GeoFeature feature;
            if (!readGeometry(geometry.toObject(), feature)) {
                error = path + ": feature " + std::to_string(index) + " has a malformed geometry";
                return false;
            }
            const QJsonObject props = object.value("properties").toObject();
            for (auto it = props.begin(); it != props.end(); ++it) {
                if (it.value().isString())
                    feature.properties[it.key().toStdString()] = it.value().toString().toStdString();
                else if (it.value().isDouble())
                    feature.properties[it.key().toStdString()] = vqmap::formatNumber(it.value().toDouble());
            }
            if (hasEmptyPart(feature)) {
                const std::string name = feature.property("name");
                error = path + ": feature " + std::to_string(index) +
                        (name.empty() ? "" : " " + vqmap::quoteForMessage(name)) + " has an empty " +
                        geometry.toObject().value("type").toString().toStdString() +
                        " part (a line or ring without positions)";
                return false;
            }
            features.push_back(std::move(feature));
        }
        ++index;
    }
    return true;
}

}  // namespace vqmap_bake

/*
 * Turns a GeoJSON text into a list of places and answers searches by scanning that list. Loading
 * fills two vectors side by side: place i in places_ has its two search keys at 2i and 2i+1 in
 * keys_. A search puts its text through the same normalise as the keys, ranks it against both keys
 * of each place and keeps the best, so a change to normalise or rank alters the results without
 * touching the data.
 */
#include "lorvane/datas/PlaceNames.hpp"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdint>

#include "vqmap/platform/io/Files.hpp"
#include "vqmap/utils/Text.hpp"

namespace lorvane {

namespace {

constexpr int kNoMatch = 0;

std::string stringOf(const QJsonValue& value) { return value.isString() ? value.toString().toStdString() : ""; }

}  // namespace

PlaceNames PlaceNames::fromGeoJson(std::string_view text) {
    PlaceNames names;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    for (const QJsonValue feature : document.object().value("features").toArray()) {
        const QJsonObject properties = feature.toObject().value("properties").toObject();
        const QJsonObject geometry = feature.toObject().value("geometry").toObject();
        const QJsonArray coordinates = geometry.value("coordinates").toArray();
        if (geometry.value("type").toString() != "Point" || coordinates.size() < 2) continue;
        // GeoJSON puts longitude before latitude. A coordinate that is not a number becomes NAN
        // here, so the finite test below drops the point instead of placing it at 0.
        Place place{stringOf(properties.value("name")), stringOf(properties.value("name_zh")),
                    coordinates.at(0).toDouble(NAN), coordinates.at(1).toDouble(NAN)};
        if (!std::isfinite(place.longitude) || !std::isfinite(place.latitude)) continue;
        if (place.name.empty() && place.nameZh.empty()) continue;
        // Both keys are pushed even when one name is empty, because find relies on two per place;
        // an empty key ranks as no match. They are made before the move below empties the names.
        names.keys_.push_back(normalise(place.name));
        names.keys_.push_back(normalise(place.nameZh));
        names.places_.push_back(std::move(place));
    }
    return names;
}

PlaceNames PlaceNames::load(const std::filesystem::path& file) {
    std::vector<std::uint8_t> bytes;
    if (vqmap::Files::tryReadBytes(file, kMaxFileBytes, bytes) != vqmap::Files::ReadStatus::Ok) return {};
    return fromGeoJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

const PlaceNames::Place* PlaceNames::find(std::string_view text) const {
    const std::string wanted = normalise(text);
    // Every name begins with the empty text, so without this test a blank search would return the
    // first place at rank 3.
    if (wanted.empty()) return nullptr;
    const Place* best = nullptr;
    int bestRank = kNoMatch;
    for (std::size_t i = 0; i < places_.size(); ++i) {
        const int r = std::max(rank(keys_[2 * i], wanted), rank(keys_[2 * i + 1], wanted));
        // Strictly greater, so that among equal ranks the earlier place stays.
        if (r > bestRank) {
            bestRank = r;
            best = &places_[i];
        }
    }
    return best;
}

std::string PlaceNames::label(const Place& place) {
    if (place.nameZh.empty()) return place.name;
    if (place.name.empty()) return place.nameZh;
    return place.nameZh + " " + place.name;
}

std::string PlaceNames::normalise(std::string_view text) {
    const std::string lower = vqmap::toLowerAscii(vqmap::trimBlanks(text));
    std::string out;
    bool blank = false;
    for (std::size_t i = 0; i < lower.size(); ++i) {
        const char c = lower[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            blank = true;
            continue;
        }
        // A blank is written only once another character follows, so a run becomes one space and
        // none is left at the end: "Da \t An" gives "da an".
        if (blank) out += ' ';
        blank = false;
        // 臺 (U+81FA) and its common form 台 (U+53F0) name the same places.
        if (lower.compare(i, 3, "\xE8\x87\xBA") == 0) {
            out += "\xE5\x8F\xB0";
            // The character takes three bytes in UTF-8; two are skipped here and the loop's own
            // step passes the third.
            i += 2;
            continue;
        }
        out += c;
    }
    return out;
}

// The tests run from strongest to weakest, since an equal name would also pass the later ones. For
// the text "taipei 101", the name "taipei" gives 2; for the text "taipei", "new taipei" gives 1.
int PlaceNames::rank(const std::string& name, const std::string& text) {
    if (name.empty()) return kNoMatch;
    if (name == text) return 4;
    if (name.starts_with(text)) return 3;
    if (text.starts_with(name)) return 2;
    if (name.find(text) != std::string::npos || text.find(name) != std::string::npos) return 1;
    return kNoMatch;
}

}  // namespace lorvane

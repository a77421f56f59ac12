#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lorvane {

// The place names shipped with the application (a GeoJSON collection of points with "name" and
// "name_zh"), searched when the geocoding service cannot answer. A search text matches a name
// in English (letters of any case, runs of blanks as one) or in Chinese (臺 and 台 alike):
// first a whole name, then a name that begins with the text, then a text that begins with a
// name, then a name inside the text or the text inside a name; within each rank the file's
// order decides (it lists larger places first).
class PlaceNames {
public:
    static constexpr const char* kFileName = "places.geojson";
    static constexpr std::size_t kMaxFileBytes = 4u << 20;

    struct Place {
        std::string name;
        std::string nameZh;
        double longitude = 0;
        double latitude = 0;
    };

    PlaceNames() = default;
    // Points with a finite position and at least one name; anything else in the text is skipped,
    // and text that is not a GeoJSON collection gives none.
    static PlaceNames fromGeoJson(std::string_view text);
    // The file, or none when it cannot be read.
    static PlaceNames load(const std::filesystem::path& file);

    const std::vector<Place>& places() const { return places_; }
    // The best match, or null.
    const Place* find(std::string_view text) const;
    // "name_zh name", or whichever of the two the place has.
    static std::string label(const Place& place);

private:
    static std::string normalise(std::string_view text);
    static int rank(const std::string& name, const std::string& text);

    std::vector<Place> places_;
    std::vector<std::string> keys_;  // normalised name and Chinese name, two per place
};

}  // namespace lorvane

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "lorvane/datas/PlaceNames.hpp"

namespace lorvane {

class Geocoder;

// Finds a place for a search text: through the geocoding service when it is configured, with
// the city name put in front of the text; through the shipped place names when it is not, or
// when the service gives no usable answer. Only the latest search is answered: an answer to a
// search that a later one superseded is dropped.
class PlaceSearch {
public:
    enum class Source { Geocoder, PlaceNames };
    struct Answer {
        Source source = Source::PlaceNames;
        std::string text;   // "<longitude>,<latitude>" in degrees, empty when nothing was found
        std::string label;  // what was found, for the user: an address or a place's names
        std::string note;   // why the place names answered instead of the service, if they did
    };
    using Done = std::function<void(const Answer&)>;
    // A line for the developer (standard error in the application); never holds the key.
    using Diagnostics = std::function<void(const std::string&)>;

    PlaceSearch(std::unique_ptr<Geocoder> geocoder, PlaceNames names, std::string cityname);
    ~PlaceSearch();
    PlaceSearch(const PlaceSearch&) = delete;
    PlaceSearch& operator=(const PlaceSearch&) = delete;

    // Answers at once from the place names, or later from the service.
    void search(std::string_view text, Done done);
    bool isSearching() const { return waiting_; }
    void setDiagnostics(Diagnostics diagnostics) { diagnostics_ = std::move(diagnostics); }
    Geocoder& geocoder() const { return *geocoder_; }

private:
    void answerFromNames(std::uint64_t serial, const std::string& text, std::string note);
    void answer(std::uint64_t serial, const Answer& answer);

    std::unique_ptr<Geocoder> geocoder_;
    PlaceNames names_;
    std::string cityname_;
    std::uint64_t serial_ = 0;
    bool waiting_ = false;
    Done done_;
    Diagnostics diagnostics_;
};

}  // namespace lorvane

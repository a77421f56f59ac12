/*
 * Answers a search with coordinates as text, from the Geocoder or else from the local place names.
 * search() gives each request a serial number and stores its callback. Both routes carry that
 * number to answer(), which compares it with the latest one before running the callback.
 */
#include "lorvane/utils/PlaceSearch.hpp"

#include <utility>

#include "lorvane/utils/Geocoder.hpp"
#include "vqmap/utils/NumberText.hpp"

namespace lorvane {

PlaceSearch::PlaceSearch(std::unique_ptr<Geocoder> geocoder, PlaceNames names, std::string cityname)
    : geocoder_(std::move(geocoder)), names_(std::move(names)), cityname_(std::move(cityname)) {}

PlaceSearch::~PlaceSearch() = default;

void PlaceSearch::search(std::string_view text, Done done) {
    const std::uint64_t serial = ++serial_;
    done_ = std::move(done);
    const std::string wanted(text);
    if (!geocoder_->isConfigured()) {
        answerFromNames(serial, wanted, "");
        return;
    }
    // Set before the request starts, so that an answer given within the call would still leave it
    // false.
    waiting_ = true;
    // The city name goes to the service alone; wanted is a copy, as the viewed text may be gone
    // when the reply comes.
    geocoder_->search(cityname_ + wanted, [this, serial, wanted](const Geocoder::Reply& reply) {
        if (reply.kind == Geocoder::Reply::Kind::Failed) {
            if (diagnostics_) diagnostics_("geocoder gave no answer (" + reply.reason + "): using the place names");
            answerFromNames(serial, wanted, "geocoder unreachable");
            return;
        }
        // NoResult ends here as well, with an empty text; the place names are not tried then.
        Answer found{Source::Geocoder, reply.text, reply.address, ""};
        answer(serial, found);
    });
}

void PlaceSearch::answerFromNames(std::uint64_t serial, const std::string& text, std::string note) {
    Answer found{Source::PlaceNames, "", "", std::move(note)};
    if (const PlaceNames::Place* place = names_.find(text)) {
        found.text = vqmap::formatNumber(place->longitude) + "," + vqmap::formatNumber(place->latitude);
        found.label = PlaceNames::label(*place);
    }
    answer(serial, found);
}

void PlaceSearch::answer(std::uint64_t serial, const Answer& found) {
    if (serial != serial_) return;  // a later search superseded this one
    waiting_ = false;
    const Done call = std::exchange(done_, nullptr);
    if (call) call(found);
}

}  // namespace lorvane

/*
 * Offers places for a partly typed text by comparing folded strings. The names are folded once, at
 * construction, so a call to suggest folds only the typed text and then scans the entries twice,
 * first for beginnings and then for the rest.
 */
#include "lorvane/datas/PlaceSuggestions.hpp"

#include <QString>

namespace lorvane {

PlaceSuggestions::PlaceSuggestions(const PlaceNames& names) {
    // Each entry keeps the address of an element of names.places(), so that vector must not be
    // changed while this object is in use.
    for (const PlaceNames::Place& place : names.places())
        entries_.push_back({&place, fold(place.name), fold(place.nameZh)});
}

std::string PlaceSuggestions::fold(std::string_view text) {
    // Decomposition splits "ǎ" into "a" and a separate mark; without it the loop below would find
    // no mark to drop.
    const QString decomposed = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                                   .normalized(QString::NormalizationForm_D)
                                   .toLower()
                                   .simplified();
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing) continue;  // accents and tone marks
        kept.append(c == QChar(0x81FA) ? QChar(0x53F0) : c);   // 臺 as 台
    }
    return kept.toStdString();
}

std::vector<const PlaceNames::Place*> PlaceSuggestions::suggest(std::string_view text) const {
    const std::string wanted = fold(text);
    std::vector<const PlaceNames::Place*> found;
    if (wanted.empty()) return found;
    const auto begins = [&wanted](const std::string& name) { return name.starts_with(wanted); };
    const auto holds = [&wanted](const std::string& name) { return name.find(wanted) != std::string::npos; };
    for (const Entry& e : entries_) {
        if (found.size() < kMaxSuggestions && (begins(e.name) || begins(e.nameZh))) found.push_back(e.place);
    }
    for (const Entry& e : entries_) {
        if (found.size() >= kMaxSuggestions) break;
        // Names that begin with the text were taken by the first pass; leaving them out here keeps
        // a place from being listed twice.
        if (!begins(e.name) && !begins(e.nameZh) && (holds(e.name) || holds(e.nameZh))) found.push_back(e.place);
    }
    return found;
}

}  // namespace lorvane

/*
 * Shows a seeding run as one terminal line redrawn in place, and words its closing summary. update
 * draws only when the permille or the failure count has changed, and clear wipes the line if one
 * was drawn, which both tell from lastShown_. Neither writes when the stream is not a terminal, so
 * redirected output holds no redraws.
 */
#include "SeedProgress.hpp"

#include <unistd.h>

#include <cinttypes>

#include "Seeder.hpp"

namespace vqmap_seed {

namespace {
constexpr int kWidth = 30;       // characters of the bar
// Has to be at least as long as the longest line update prints, or the end of that line would stay
// on screen.
constexpr int kLineWidth = 100;  // what clear() wipes
}  // namespace

SeedProgress::SeedProgress(std::FILE* out) : out_(out), enabled_(::isatty(::fileno(out)) == 1) {}

void SeedProgress::update(const SeedCounts& counts) {
    if (!enabled_ || counts.total <= 0) return;
    // Multiplying first keeps the integer division from giving 0 until the end: 437 of 1200 is
    // 437000 / 1200 = 364, which fills 364 * 30 / 1000 = 10 characters.
    const int permille = static_cast<int>(counts.done() * 1000 / counts.total);
    if (permille == lastShown_ && counts.failed == lastFailed_) return;
    lastShown_ = permille;
    lastFailed_ = counts.failed;
    // Relies on done() not exceeding total; otherwise kWidth - filled would be negative and the
    // cast below would make it a huge length.
    const int filled = permille * kWidth / 1000;
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(kWidth - filled), '-');
    std::fprintf(out_, "\r[%s] %" PRId64 "/%" PRId64 " tiles, %" PRId64 " failed, %s ", bar.c_str(), counts.done(),
                 counts.total, counts.failed, formatBytes(counts.bytes).c_str());
    std::fflush(out_);
}

void SeedProgress::clear() {
    if (!enabled_ || lastShown_ < 0) return;
    std::fprintf(out_, "\r%*s\r", kLineWidth, "");
    std::fflush(out_);
}

// Units are powers of 1000: 1234567 is divided twice and reads "1.2 MB". unit starts at -1 because
// the first division leads to kB, and values under 1000 have returned by then, so the index is at
// least 0. Division stops at TB, so 5000 TB stays "5000.0 TB".
std::string SeedProgress::formatBytes(std::int64_t bytes) {
    static const char* const kUnits[] = {"kB", "MB", "GB", "TB"};
    if (bytes < 1000) return std::to_string(bytes) + " B";
    double value = static_cast<double>(bytes);
    int unit = -1;
    while (value >= 1000 && unit < 3) {
        value /= 1000;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return text;
}

std::string SeedProgress::summary(const SeedCounts& counts, int firstLevel, int lastLevel, double seconds) {
    char time[32];
    std::snprintf(time, sizeof time, "%.1f s", seconds);
    return std::to_string(counts.total) + " tiles, levels " + std::to_string(firstLevel) + "-" +
           std::to_string(lastLevel) + ": " + std::to_string(counts.fetched) + " fetched, " +
           std::to_string(counts.skipped) + " skipped (already stored), " + std::to_string(counts.failed) +
           " failed, " + formatBytes(counts.bytes) + " in " + time + " (" + std::to_string(counts.requests) +
           " requests, " + std::to_string(counts.retries) + " retries)";
}

}  // namespace vqmap_seed

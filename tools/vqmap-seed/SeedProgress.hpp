#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace vqmap_seed {

struct SeedCounts;

// The progress of a run: a one-line bar redrawn in place on a terminal (silent when the stream is
// none, as in a build log), then the summary line.
class SeedProgress {
public:
    explicit SeedProgress(std::FILE* out);
    void update(const SeedCounts& counts);
    void clear();  // wipes the bar's line

    // "1200 tiles, levels 12-16: 1100 fetched, 95 skipped (already stored), 5 failed, 3.4 MB in 600.2 s"
    static std::string summary(const SeedCounts& counts, int firstLevel, int lastLevel, double seconds);
    // Bytes as "812 B", "3.4 kB", "12.5 MB", "1.2 GB" (powers of 1000).
    static std::string formatBytes(std::int64_t bytes);

private:
    std::FILE* out_;
    bool enabled_;
    int lastShown_ = -1;  // permille last drawn
    std::int64_t lastFailed_ = -1;
};

}  // namespace vqmap_seed

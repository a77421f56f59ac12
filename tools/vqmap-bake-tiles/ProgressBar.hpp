#pragma once

#include <cstdint>
#include <cstdio>

namespace vqmap_bake {

// A one-line bar redrawn in place on a terminal; silent when the stream is not one (logs of a
// build), so that only the summary line reaches them.
class ProgressBar {
public:
    explicit ProgressBar(std::FILE* out);
    void update(std::int64_t done, std::int64_t total);
    // Clears the bar's line.
    void finish();

private:
    std::FILE* out_;
    bool enabled_;
    int lastShown_ = -1;  // permille last drawn
};

}  // namespace vqmap_bake

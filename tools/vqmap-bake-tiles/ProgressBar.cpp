/*
 * Draws progress over a single terminal line by returning to its start each time. Updates that
 * would not change the shown permille are skipped, which keeps output low however often it is
 * called.
 */
#include "ProgressBar.hpp"

#include <unistd.h>

#include <string>

namespace vqmap_bake {

namespace {
constexpr int kWidth = 40;  // characters of the bar
}

ProgressBar::ProgressBar(std::FILE* out) : out_(out), enabled_(::isatty(::fileno(out)) == 1) {}

void ProgressBar::update(std::int64_t done, std::int64_t total) {
    if (!enabled_ || total <= 0) return;
    const int permille = static_cast<int>(done * 1000 / total);
    if (permille == lastShown_) return;
    lastShown_ = permille;
    // 500 of 2000 tiles is 250 permille, which fills 10 of the 40 characters.
    const int filled = permille * kWidth / 1000;
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(kWidth - filled), '-');
    std::fprintf(out_, "\r[%s] %lld/%lld tiles", bar.c_str(), static_cast<long long>(done),
                 static_cast<long long>(total));
    std::fflush(out_);
}

void ProgressBar::finish() {
    if (!enabled_ || lastShown_ < 0) return;
    // Overwrites 70 columns with spaces: 49 for the bar and fixed text, leaving 21 for the two
    // counts and their slash.
    std::fprintf(out_, "\r%*s\r", kWidth + 30, "");
    std::fflush(out_);
}

}  // namespace vqmap_bake

#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace vqmap {

// A fatal fault of a tile being decoded: the decoder refuses the tile with this message.
class MvtFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The recoverable faults of one decode, each prefixed with where it was met; after kMaxWarnings
// only a count of the rest is kept, so a damaged tile cannot grow the list without bound.
class MvtWarnings {
public:
    static constexpr std::size_t kMaxWarnings = 50;

    void add(const std::string& where, const std::string& what) {
        if (list_.size() < kMaxWarnings) {
            list_.push_back(where + ": " + what);
        } else {
            ++dropped_;
        }
    }
    std::vector<std::string> take() {
        if (dropped_ > 0) list_.push_back(std::to_string(dropped_) + " more faults of the same kinds");
        return std::move(list_);
    }

private:
    std::vector<std::string> list_;
    std::size_t dropped_ = 0;
};

}  // namespace vqmap

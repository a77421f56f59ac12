#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace vqmap {

// What a style reader skipped, each message once, in the order first met.
class StyleWarnings {
public:
    void add(const std::string& message) {
        if (seen_.insert(message).second) messages_.push_back(message);
    }
    const std::vector<std::string>& messages() const { return messages_; }

private:
    std::unordered_set<std::string> seen_;
    std::vector<std::string> messages_;
};

}  // namespace vqmap

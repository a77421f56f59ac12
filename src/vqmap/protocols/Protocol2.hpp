#pragma once

#include <memory>
#include <optional>
#include <string>

#include "vqmap/protocols/Protocol.hpp"

namespace vqmap {

// The twin of Protocol for the second request family: the same address composition, outcomes
// and listener rules, but the load waits in the time-sliced queue (0.02 s of work per 100 ms
// tick) and is announced as ("Protocol2", address) on the second message channel.
class Protocol2 : public Protocol {
public:
    explicit Protocol2(const std::optional<std::string>& base) : Protocol(base) {}

private:
    std::shared_ptr<Action> queueLoad(TextLoader& textLoader, const std::string& address) override;
    void announce(const std::string& address) override;
};

}  // namespace vqmap

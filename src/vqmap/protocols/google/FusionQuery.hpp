#pragma once

#include "vqmap/protocols/Protocol.hpp"

namespace vqmap {

// Base of the Fusion Tables SQL requests: the address is the query endpoint, host
// FusionHosts::query (HTTPS by default) and path PATH, as it stands when the request is made.
// The statement is the "sql" parameter, percent-encoded by the composer; the reply is
// comma-separated text (FusionCsv).
class FusionQuery : public Protocol {
public:
    static constexpr const char* PATH = "/fusiontables/api/query";

    FusionQuery();
};

}  // namespace vqmap

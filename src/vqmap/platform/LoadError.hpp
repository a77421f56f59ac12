#pragma once

#include <string>

namespace vqmap {

// Why a load failed: a short text ("HTTP 404", "not an image", "timed out", the network
// layer's own description) and the HTTP status when the server answered, else 0. Never holds
// the address, which may carry an access key.
struct LoadError {
    std::string message;
    int httpStatus = 0;
};

}  // namespace vqmap

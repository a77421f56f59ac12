#pragma once

#include <string>

namespace vqmap {

// Why a load failed: a short text ("HTTP 404", "not an image", "timed out", the network
// layer's own description) and the HTTP status when the server answered, else 0. Never holds
// the address, which may carry an access key.
//
// `refused` marks a load the loader turned down by its own limits rather than one it could not
// get: a reply or file over the byte cap, an image over the pixel limit, too many redirects, a
// path that is no regular file. The message then says which limit.
//
// `transient` marks a failure that may pass if the load is made again later: a time-out, a
// connection that failed or was dropped, HTTP 408, 429, 500, 502, 503 or 504, an .mbtiles file
// locked by a writer. A missing file, a 404 or bytes that are no image are not.
//
// `absent` marks a local source that has no such tile: no file at the path, no row (or an empty
// one) in an .mbtiles file. Vector tile writers leave empty tiles out, so there it means "nothing
// there" rather than a fault.
struct LoadError {
    std::string message;
    int httpStatus = 0;
    bool refused = false;
    bool transient = false;
    bool absent = false;
};

}  // namespace vqmap

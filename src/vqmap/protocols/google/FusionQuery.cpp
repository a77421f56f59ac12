/*
 * Builds the address from the host at construction; a later setCurrent leaves this request
 * unchanged.
 */
#include "vqmap/protocols/google/FusionQuery.hpp"

#include <string>

#include "vqmap/protocols/google/FusionHosts.hpp"

namespace vqmap {

FusionQuery::FusionQuery() : Protocol(FusionHosts::current().query + PATH) {}

}  // namespace vqmap

/*
 * Finds a prime meridian by name in a fixed table of longitudes in degrees, with places west of
 * Greenwich negative. The table is built on the first call and stays constant, and callers receive
 * pointers to its own entries, which they must not delete.
 */
#include "vqmap/referencing/PrimeMeridian.hpp"

#include <map>
#include <string>

#include "vqmap/utils/Text.hpp"

namespace vqmap {

const PrimeMeridian* PrimeMeridian::get(std::string_view name) {
    static const std::map<std::string, PrimeMeridian, std::less<>> table = {
        {"greenwich", PrimeMeridian(0)},
        {"lisbon", PrimeMeridian(-9.131906111111)},
        {"paris", PrimeMeridian(2.337229166667)},
        {"bogota", PrimeMeridian(-74.080916666667)},
        {"madrid", PrimeMeridian(-3.687938888889)},
        {"rome", PrimeMeridian(12.452333333333)},
        {"bern", PrimeMeridian(7.439583333333)},
        {"jakarta", PrimeMeridian(106.807719444444)},
        {"ferro", PrimeMeridian(-17.666666666667)},
        {"brussels", PrimeMeridian(4.367975)},
        {"stockholm", PrimeMeridian(18.058277777778)},
        {"athens", PrimeMeridian(23.7163375)},
        {"oslo", PrimeMeridian(10.722916666667)},
    };
    // The name is folded to lower case before the search, so a row added with a capital in its key
    // would not be found.
    auto found = table.find(toLowerAscii(name));
    return found == table.end() ? nullptr : &found->second;
}

}  // namespace vqmap

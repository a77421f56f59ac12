/*
 * Damages real shapefile, index, table and projection files in memory and runs the parsers over
 * the results. load() fetches the original bytes once per set, mutate() changes a copy for each
 * round, and the parser gets the copy under a made-up name. Few values are compared: a test passes
 * when nothing is thrown other than DataFileError where that is caught. Where there is no try
 * block, any exception fails the test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "ShapefileBytes.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/parsers/DBF.hpp"
#include "vqmap/datas/parsers/PRJ.hpp"
#include "vqmap/datas/parsers/SHP.hpp"
#include "vqmap/datas/parsers/SHX.hpp"
#include "vqmap/drawing/VQB.hpp"
#include "vqmap/geometries/Geometry.hpp"

namespace vqmap {
namespace {

using test::Bytes;

const std::string kFixtures = std::string(VQMAP_FIXTURES) + "/datas/";

Bytes load(const std::string& name) {
    std::ifstream in(kFixtures + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A few bytes overwritten (at random, or a 32-bit field set to an extreme), or the file cut.
Bytes mutate(Bytes bytes, std::mt19937& random) {
    // Draws from 0 to n - 1, so n must be at least 1. With the size() - 3 further down, which is
    // unsigned, the input needs 4 bytes or more.
    const auto at = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    switch (at(4)) {
        case 0:
            // Changes 1 to 8 places; the same place may be drawn twice.
            for (std::size_t i = 0, n = 1 + at(8); i < n; ++i)
                bytes[at(bytes.size())] = static_cast<std::uint8_t>(at(256));
            break;
        case 1: {
            const std::uint32_t extremes[] = {0, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x00010000, 0xFFFF0000};
            const std::uint32_t value = extremes[at(std::size(extremes))];
            // Rounds down to a multiple of 4, so the value covers a whole aligned field. For 102
            // bytes the draw is at most 98, which becomes 96, and the last byte written is 99.
            const std::size_t where = at(bytes.size() - 3) & ~std::size_t{3};
            for (int i = 0; i < 4; ++i)
                bytes[where + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
            break;
        }
        case 2:
            // The new size is below the old one, and can be 0.
            bytes.resize(at(bytes.size()));
            break;
        default:
            // Taking out one byte moves all later fields out of their places.
            bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at(bytes.size())));
            break;
    }
    return bytes;
}

// Thousands of damaged copies of real files: each reads, or fails with a DataFileError, and what
// it reads holds together (every geometry can be made and described). The sanitizer build
// checks that no read strays.
TEST(MutatedFiles, ShapefilesReadOrFailCleanly) {
    // The fixed seed repeats the same damage on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(1234);
    const char* sets[] = {"places", "places_kind_z", "borders_multi", "admin", "admin_multi", "admin_m"};
    for (const char* set : sets) {
        const Bytes shp = load(std::string(set) + ".shp"), shx = load(std::string(set) + ".shx");
        for (int round = 0; round < 300; ++round) {
            SHP reader("m.shp", std::make_shared<const Bytes>(mutate(shp, random)));
            // Stands outside the try block: even for damaged bytes, open() must not throw.
            reader.open();
            try {
                const auto vqb = reader.getVQB();
                for (std::int32_t i = 0; i < vqb->geomCount; ++i) vqb->getGeometryAt(i)->getWKT();
            } catch (const DataFileError&) {
            }
            SHX index("m.shx", std::make_shared<const Bytes>(mutate(shx, random)));
            index.open();
            for (std::int32_t i = 0; i < index.getRecordCount(); ++i) {
                // The try block is inside the loop, so one bad record does not keep the later ones
                // from being asked for.
                try {
                    index.getOffset(i);
                } catch (const DataFileError&) {
                }
            }
        }
    }
}

TEST(MutatedFiles, TablesReadOrFailCleanly) {
    std::mt19937 random(5678);
    for (const char* set : {"places", "places_big5", "admin_multi"}) {
        const Bytes dbf = load(std::string(set) + ".dbf");
        for (int round = 0; round < 300; ++round) {
            // The encoding alternates by round whatever the table really uses, so text is also
            // decoded with the wrong one.
            DBF table("m.dbf", std::make_shared<const Bytes>(mutate(dbf, random)), round % 2 ? "Big5" : "UTF-8");
            table.open();
            // Runs one past the last record on purpose: asking for a record that is not there must
            // not throw.
            for (std::int32_t i = 0; i <= table.getRecordCount(); ++i) table.getRecordAt(i);
        }
    }
    const std::string prj =
        std::string(reinterpret_cast<const char*>(load("admin_twd97.prj").data()), load("admin_twd97.prj").size());
    for (int round = 0; round < 2000; ++round) {
        const Bytes bytes = mutate(Bytes(prj.begin(), prj.end()), random);
        // The result is not looked at: damaged text may give anything, but must not throw.
        PRJ::fromText(std::string(bytes.begin(), bytes.end()));
    }
}

}  // namespace
}  // namespace vqmap

/*
 * Checks the Shapefile reader against GDAL's command-line tool. Each fixture is read twice:
 * ogrinfo's printed report is parsed line by line into counts, box, attribute texts and node
 * pairs, and ShpProvider opens the same file. The test then walks both sides by one feature index,
 * so it relies on both giving the records in the same order. Where ogrinfo cannot be run the test
 * is skipped, not failed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/ShpProvider.hpp"
#include "vqmap/drawing/VQB.hpp"
#include "vqmap/geometries/Geometry.hpp"
#include "vqmap/utils/InitObject.hpp"

namespace vqmap {
namespace {

const std::string kFixtures = std::string(VQMAP_FIXTURES) + "/datas/";

// What `ogrinfo -ro -al FILE` (GDAL 3.6) reports of a one-layer data set.
struct OgrFeature {
    std::vector<std::pair<std::string, std::string>> values;  // as printed; "(null)" for none
    std::vector<std::pair<double, double>> nodes;             // x, y of every tuple of the WKT line
};
struct OgrLayer {
    // Starts at -1, a count no reader gives, so a report without a "Feature Count" line fails the
    // comparison instead of passing for an empty layer.
    long count = -1;
    double extent[4] = {0, 0, 0, 0};
    std::vector<OgrFeature> features;
};

// Returns what the command writes to standard output, read in blocks until fread gives 0. The exit
// status is dropped: a command that fails yields whatever it printed, often nothing. The pipe is
// closed by its deleter on return, which unique_ptr does not call for a null pointer.
std::string run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    if (!pipe) return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
    return out;
}

// The shell gives a non-zero status for a program it cannot find, so a missing tool and a failing
// one both count as absent.
bool haveOgrInfo() { return std::system("ogrinfo --version > /dev/null 2>&1") == 0; }

// The numbers of a WKT line in tuples of its dimension ("POINT Z (1 2 3)" has three).
std::vector<std::pair<double, double>> nodesOf(const std::string& line) {
    // The line must hold a '(': without one, substr(open) below throws. Callers therefore keep
    // "EMPTY" geometries away.
    const std::size_t open = line.find('(');
    const std::string head = line.substr(0, open);
    // Z and M each add one number per tuple: "POINT Z " gives 3 and "POINT ZM " gives 4. The
    // search for M starts at the first blank, or the M of "MULTIPOINT" would be counted.
    const std::size_t dims =
        2 + (head.find(" Z") != std::string::npos) + (head.find('M', head.find(' ')) != std::string::npos);
    // Brackets and commas become blanks, so the nesting of parts and rings is lost and all nodes
    // end up in one flat list.
    std::string numbers = line.substr(open);
    std::replace_if(
        numbers.begin(), numbers.end(), [](char c) { return c == '(' || c == ')' || c == ','; }, ' ');
    std::istringstream in(numbers);
    std::vector<double> values;
    for (double v; in >> v;) values.push_back(v);
    std::vector<std::pair<double, double>> nodes;
    // Steps by whole tuples and keeps the first two numbers. With dims 3, the values 1 2 3 4 5 6
    // give (1, 2) and (4, 5).
    for (std::size_t i = 0; i + 1 < values.size(); i += dims) nodes.emplace_back(values[i], values[i + 1]);
    return nodes;
}

OgrLayer ogrinfo(const std::string& path) {
    OgrLayer layer;
    // The quotes keep a path with blanks in it as one shell argument; error output is thrown away
    // so that it cannot mix with the report.
    std::istringstream in(run("ogrinfo -ro -al '" + path + "' 2>/dev/null"));
    for (std::string line; std::getline(in, line);) {
        // rfind with position 0 matches only at the start of the line. The 15 below is the length
        // of this prefix.
        if (line.rfind("Feature Count: ", 0) == 0) {
            layer.count = std::stol(line.substr(15));
        } else if (line.rfind("Extent: ", 0) == 0) {
            std::sscanf(line.c_str(), "Extent: (%lf, %lf) - (%lf, %lf)", &layer.extent[0], &layer.extent[1],
                        &layer.extent[2], &layer.extent[3]);
        } else if (line.rfind("OGRFeature(", 0) == 0) {
            // Opens a new feature; the indented lines that follow are added to it. Indented lines
            // before the first feature, such as those of the coordinate system, are passed over by
            // the empty() test below.
            layer.features.emplace_back();
        } else if (!layer.features.empty() && line.rfind("  ", 0) == 0) {
            // An attribute line looks like "  name (String) = Taipei". The name runs from column 2
            // to " (", and the value starts four characters after the ")". A line without ") = "
            // but with a bracket is taken as the geometry.
            const std::size_t equals = line.find(") = ");
            if (equals != std::string::npos && line.find(" (") < equals) {
                layer.features.back().values.emplace_back(line.substr(2, line.find(" (") - 2), line.substr(equals + 4));
            } else if (line.find('(') != std::string::npos) {
                layer.features.back().nodes = nodesOf(line.substr(2));
            }
        }
    }
    return layer;
}

std::vector<std::pair<double, double>> sorted(std::vector<std::pair<double, double>> nodes) {
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

// Counts, the header box, every attribute value and every node of every fixture, against what
// ogrinfo reads from the same files (nodes compared as sorted lists: GDAL may order rings and
// parts its own way).
TEST(OgrInfoComparison, EveryFixtureReadsAsOgrInfoReadsIt) {
    if (!haveOgrInfo()) GTEST_SKIP() << "ogrinfo (GDAL) is not installed";
    const char* sets[] = {"places",        "places_big5", "places_nulls", "places_kind", "borders",  "borders_multi",
                          "admin",         "admin_multi", "admin_twd97",  "places_z",    "places_m", "places_kind_z",
                          "places_kind_m", "borders_z",   "borders_m",    "admin_z",     "admin_m"};
    for (const char* set : sets) {
        SCOPED_TRACE(set);
        const std::string path = kFixtures + set + ".shp";
        const OgrLayer expected = ogrinfo(path);
        ShpProvider provider(path);
        ASSERT_TRUE(provider.open("PLANE")) << provider.getError();
        EXPECT_TRUE(provider.getWarnings().empty());
        // Both counts must hold before the loop, which uses the reader's count to index the parsed
        // features.
        ASSERT_EQ(provider.getFeatureCount(), expected.count);
        ASSERT_EQ(expected.features.size(), static_cast<std::size_t>(expected.count));
        const Extent box = provider.getExtent();
        // ogrinfo prints the box with six decimals only, hence a wider tolerance than for the
        // nodes.
        EXPECT_NEAR(box.minX, expected.extent[0], 1e-6);
        EXPECT_NEAR(box.minY, expected.extent[1], 1e-6);
        EXPECT_NEAR(box.maxX, expected.extent[2], 1e-6);
        EXPECT_NEAR(box.maxY, expected.extent[3], 1e-6);
        const VQB& vqb = *provider.getBuffer();
        for (std::int32_t i = 0; i < provider.getFeatureCount(); ++i) {
            SCOPED_TRACE("feature " + std::to_string(i));
            const OgrFeature& feature = expected.features[static_cast<std::size_t>(i)];
            const auto attributes = provider.getAttributeAt(i);
            for (const auto& [name, value] : feature.values) {
                const auto ours = attributes->getValue(name);
                ASSERT_TRUE(ours) << name;
                // A missing text becomes "?", which fails the null check below and matches no
                // ordinary value.
                const std::string text = ours->toText().value_or("?");
                // An empty text and "****" both pass as null, since neither holds a character
                // other than '*'; "12" fails.
                if (value == "(null)") {
                    // GDAL writes a number it has not as asterisks (or blanks) and reads them as
                    // null; the table keeps its texts as they are.
                    EXPECT_EQ(text.find_first_not_of('*'), std::string::npos) << name << ": " << text;
                } else {
                    EXPECT_EQ(text, value) << name;
                }
            }
            const auto geometry = vqb.getGeometryAt(i);
            const std::string wkt = geometry->getWKT();
            // An empty geometry has no bracket for nodesOf to find, so it is given an empty list
            // here. The parsed side stays empty for the same reason.
            const auto nodes = wkt.find("EMPTY") == std::string::npos ? sorted(nodesOf(wkt))
                                                                      : std::vector<std::pair<double, double>>{};
            const auto theirs = sorted(feature.nodes);
            ASSERT_EQ(nodes.size(), theirs.size());
            // ogrinfo prints 15 significant digits.
            const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-14 * std::max(1.0, std::abs(b)); };
            for (std::size_t n = 0; n < nodes.size(); ++n) {
                EXPECT_TRUE(near(nodes[n].first, theirs[n].first)) << nodes[n].first << " " << theirs[n].first;
                EXPECT_TRUE(near(nodes[n].second, theirs[n].second)) << nodes[n].second << " " << theirs[n].second;
            }
        }
    }
}

}  // namespace
}  // namespace vqmap

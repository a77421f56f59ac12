// vqmap-proj FROM TO: converts "x y" lines on standard input from one built-in reference system
// to another and writes "x y" lines on standard output, like a minimal cs2cs.
#include <cstddef>
#include <iostream>
#include <string>

#include "vqmap/referencing/PointLineConverter.hpp"
#include "vqmap/referencing/SpatialReference.hpp"

namespace {

void printUsage(std::ostream& out) {
    out << "usage: vqmap-proj FROM TO < points\n"
           "  Reads lines \"x y\" (EPSG:4326: longitude latitude in degrees; other codes: easting\n"
           "  northing in metres) and writes the converted \"x y\" lines.\n"
           "  Codes:";
    std::size_t count = 0;
    const auto* rows = vqmap::SpatialReference::builtInDefinitions(count);
    for (std::size_t i = 0; i < count; ++i) out << ' ' << rows[i].first;
    out << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help")) {
        printUsage(std::cout);
        return 0;
    }
    if (argc != 3) {
        printUsage(std::cerr);
        return 2;
    }
    std::string problem;
    const auto converter = vqmap::PointLineConverter::create(argv[1], argv[2], problem);
    if (!converter) {
        std::cerr << "vqmap-proj: " << problem << '\n';
        return 2;
    }
    std::string line;
    std::size_t number = 0;
    bool allGood = true;
    while (std::getline(std::cin, line)) {
        ++number;
        const auto result = converter->convert(line);
        switch (result.kind) {
            case vqmap::PointLineConverter::Kind::Point:
                std::cout << result.text << '\n';
                break;
            case vqmap::PointLineConverter::Kind::Blank:
                break;
            case vqmap::PointLineConverter::Kind::Error:
                std::cerr << "vqmap-proj: line " << number << ": " << result.text << '\n';
                allGood = false;
                break;
        }
    }
    return allGood ? 0 : 1;
}

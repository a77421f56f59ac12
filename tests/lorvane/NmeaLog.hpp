#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace lorvane::test {

// Writes NMEA 0183 logs as a receiver would: one RMC sentence per fix, `stepMs` apart from
// 12:00:00 UTC, positions in degrees and minutes to 1e-4 minute (so degrees() below gives back
// exactly what a reader computes).
class NmeaLog {
public:
    explicit NmeaLog(int stepMs = 20) : stepMs_(stepMs) {}

    // A fix at whole 1e-4 minutes: lat = latDeg + latMin / 60 with latMin of four decimals.
    void fix(double lonDeg, double lonMin, double latDeg, double latMin) {
        char body[160];
        std::snprintf(body, sizeof body, "GPRMC,%s,A,%02d%07.4f,N,%03d%07.4f,E,0.5,90.0,010124,,,A", clock().c_str(),
                      static_cast<int>(latDeg), latMin, static_cast<int>(lonDeg), lonMin);
        lines_.push_back(sentence(body));
        ++fixes_;
    }
    // A line as it is, checksum and all (or none).
    void raw(const std::string& line) { lines_.push_back(line); }
    // A sentence with a correct checksum around the body.
    static std::string sentence(const std::string& body) {
        unsigned sum = 0;
        for (const char c : body) sum ^= static_cast<unsigned char>(c);
        char tail[8];
        std::snprintf(tail, sizeof tail, "*%02X", sum);
        return "$" + body + tail;
    }
    std::string clock() const {
        const int ms = fixes_ * stepMs_;
        char text[32];
        std::snprintf(text, sizeof text, "1200%02d.%02d", ms / 1000, (ms % 1000) / 10);
        return text;
    }
    std::string text() const {
        std::string all;
        for (const std::string& line : lines_) all += line + "\r\n";
        return all;
    }
    static double degrees(double whole, double minutes) { return whole + minutes / 60; }

private:
    int stepMs_;
    int fixes_ = 0;
    std::vector<std::string> lines_;
};

}  // namespace lorvane::test

#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vqmap::bench {

// The console report, which also keeps one counter of each benchmark (by function name), so that
// a program can print ratios between them once all have run.
class CounterReporter : public benchmark::ConsoleReporter {
public:
    explicit CounterReporter(std::string counter) : ConsoleReporter(OO_Tabular), counter_(std::move(counter)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto it = run.counters.find(counter_);
            if (it != run.counters.end()) values_[run.run_name.function_name] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The counters of a and b; none unless both ran and b's is above 0.
    std::optional<std::pair<double, double>> pair(const std::string& a, const std::string& b) const {
        const auto x = values_.find(a), y = values_.find(b);
        if (x == values_.end() || y == values_.end() || !(y->second > 0)) return std::nullopt;
        return std::pair{x->second, y->second};
    }

private:
    std::string counter_;
    std::map<std::string, double> values_;
};

}  // namespace vqmap::bench

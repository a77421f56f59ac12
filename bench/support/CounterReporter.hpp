#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vqmap::bench {

// The console report, which also keeps one counter of each benchmark (by function name), so that
// a program can print ratios between them once all have run. Under --benchmark_repetitions a
// benchmark's runs come with their aggregates (mean, median, stddev, cv): the counter kept is the
// mean's, or the mean of the repetitions when no mean aggregate is reported; never the last
// aggregate's. Runs that failed are left out.
class CounterReporter : public benchmark::ConsoleReporter {
public:
    explicit CounterReporter(std::string counter) : ConsoleReporter(OO_Tabular), counter_(std::move(counter)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        std::map<std::string, std::vector<double>> repetitions;
        std::map<std::string, double> means;
        for (const Run& run : runs) {
            const auto it = run.counters.find(counter_);
            if (run.error_occurred || it == run.counters.end()) continue;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration) {
                repetitions[name].push_back(it->second.value);
            } else if (run.aggregate_name == "mean") {
                means[name] = it->second.value;
            }
        }
        for (const auto& [name, values] : repetitions) {
            double sum = 0;
            for (double v : values) sum += v;
            values_[name] = sum / static_cast<double>(values.size());
        }
        for (const auto& [name, mean] : means) values_[name] = mean;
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

// The benchmarks' shared reporter: the counter it keeps for the ratio lines, with and without
// --benchmark_repetitions.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/CounterReporter.hpp"

namespace vqmap::bench {
namespace {

using BenchRun = benchmark::BenchmarkReporter::Run;

// An empty aggregate makes a plain iteration run. Any other text makes an aggregate run of that
// name, whose counter then holds a statistic instead of a measurement. The value goes in under
// "per_s", the counter both tests hand to the reporter.
BenchRun run(const std::string& name, double value, const std::string& aggregate = "") {
    BenchRun r;
    r.run_name.function_name = name;
    r.run_type = aggregate.empty() ? BenchRun::RT_Iteration : BenchRun::RT_Aggregate;
    r.aggregate_name = aggregate;
    r.counters["per_s"] = benchmark::Counter(value);
    return r;
}

TEST(CounterReporter, KeepsTheMeanOfABenchmarksRunsNotItsLastAggregate) {
    struct Row {
        const char* name;
        std::vector<BenchRun> a;  // the runs of BM_A as the library reports them, in one call
        double expected;
    };
    // Repetitions of 8 and 12 average to 10, and the cv of 0.2 that ends that call must not
    // replace it. With no iteration runs the mean aggregate, 9, is what counts; with no aggregates
    // 8 and 16 must be averaged to 12.
    const Row rows[] = {
        {"one run", {run("BM_A", 10)}, 10},
        {"repetitions with their aggregates",
         {run("BM_A", 8), run("BM_A", 12), run("BM_A", 10, "mean"), run("BM_A", 10, "median"), run("BM_A", 2, "stddev"),
          run("BM_A", 0.2, "cv")},
         10},
        {"aggregates only", {run("BM_A", 9, "mean"), run("BM_A", 1, "stddev"), run("BM_A", 0.1, "cv")}, 9},
        {"repetitions without aggregates", {run("BM_A", 8), run("BM_A", 16)}, 12},
    };
    for (const Row& row : rows) {
        std::ostringstream out;
        CounterReporter reporter("per_s");
        reporter.SetOutputStream(&out);
        reporter.SetErrorStream(&out);
        reporter.ReportRuns(row.a);
        // BM_B comes in a second call, so the figure of BM_A has to outlast it. Its stddev of 0
        // comes last and would show up in place of 5.
        reporter.ReportRuns({run("BM_B", 5), run("BM_B", 5, "mean"), run("BM_B", 0, "stddev")});
        const std::optional<std::pair<double, double>> pair = reporter.pair("BM_A", "BM_B");
        ASSERT_TRUE(pair) << row.name;
        EXPECT_DOUBLE_EQ(pair->first, row.expected) << row.name;
        EXPECT_DOUBLE_EQ(pair->second, 5) << row.name;
    }
}

TEST(CounterReporter, AFailedRunGivesNoRatio) {
    std::ostringstream out;
    CounterReporter reporter("per_s");
    reporter.SetOutputStream(&out);
    reporter.SetErrorStream(&out);
    BenchRun failed = run("BM_A", 10);
    // The counter still holds 10, so only this flag can leave the pair empty.
    failed.error_occurred = true;
    reporter.ReportRuns({failed});
    reporter.ReportRuns({run("BM_B", 5)});
    EXPECT_FALSE(reporter.pair("BM_A", "BM_B"));
}

}  // namespace
}  // namespace vqmap::bench

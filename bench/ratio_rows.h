// ratio_rows.h -- main() for benchmarks that set an engine row against a
// reference row of the same work: both run in one process, six times each in
// random order unless told otherwise, and the ratio of their median times
// closes the run.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace BenchRatio {

// "engine / reference" between the rows named so; goal is the highest ratio aimed at.
struct Ratio {
    const char* label;
    const char* engine;
    const char* reference;
    double goal;
};

// Passes every run on to the console and keeps each row's median time
// (its only time when there is a single repetition).
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.aggregate_name == "median" || (run.aggregate_name.empty() && !medians_.count(name)))
                times_[name] = run.GetAdjustedRealTime();
            if (run.aggregate_name == "median")
                medians_[name] = true;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    const std::map<std::string, double>& times() const { return times_; }

private:
    std::map<std::string, double> times_;
    std::map<std::string, bool> medians_;
};

inline int run(int argc, char** argv, const std::vector<Ratio>& ratios)
{
    // Repetitions of the rows are interleaved in random order, so a change of
    // the machine's load during the run falls on both rows alike.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=6", interleave = "--benchmark_enable_random_interleaving=true";
    for (std::string* option : {&repetitions, &interleave}) {
        const std::string key = option->substr(0, option->find('='));
        bool given = false;
        for (int i = 1; i < argc; ++i)
            given = given || std::string(argv[i]).rfind(key, 0) == 0;
        if (!given)
            args.push_back(option->data());
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const Ratio& r : ratios) {
        auto e = reporter.times().find(r.engine), ref = reporter.times().find(r.reference);
        if (e == reporter.times().end() || ref == reporter.times().end() || ref->second <= 0)
            continue;
        const double ratio = e->second / ref->second;
        std::printf("%s: %.3fx (%s / %s, medians; goal <= %.2fx)%s\n", r.label, ratio, r.engine, r.reference, r.goal,
                    ratio <= r.goal ? "" : "  ABOVE GOAL");
    }
    return 0;
}

} // namespace BenchRatio

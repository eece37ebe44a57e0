// ratio_rows.h -- main() for benchmarks that set an engine row against a
// reference row of the same work: both run in one process, six times each in
// random order unless told otherwise, and the ratio of their median CPU times
// closes the run.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace BenchRatio {

// "engine / reference" between the rows named so; goal is the highest ratio aimed at.
struct Ratio {
    const char* label;
    const char* engine;
    const char* reference;
    double goal;
};

// Passes every run on to the reporter the command line asks for (the console
// unless --benchmark_format says json) and keeps each row's median CPU
// time (its only time when there is a single repetition). The rows run on one
// thread, so its CPU time is their cost, and another process's load does not
// count in it as it does in wall time.
class Reporter : public benchmark::BenchmarkReporter {
public:
    explicit Reporter(const std::string& format)
    {
        if (format == "json")
            shown_ = std::make_unique<benchmark::JSONReporter>();
        else
            shown_ = std::make_unique<benchmark::ConsoleReporter>(
                isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                       : benchmark::ConsoleReporter::OO_Tabular);
        console_ = format != "json";
    }

    bool ReportContext(const Context& context) override
    {
        shown_->SetOutputStream(&GetOutputStream());
        shown_->SetErrorStream(&GetErrorStream());
        return shown_->ReportContext(context);
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.aggregate_name == "median" || (run.aggregate_name.empty() && !medians_.count(name)))
                times_[name] = run.GetAdjustedCPUTime();
            if (run.aggregate_name == "median")
                medians_[name] = true;
        }
        shown_->ReportRuns(runs);
    }

    void Finalize() override { shown_->Finalize(); }

    const std::map<std::string, double>& times() const { return times_; }
    // Whether the ratios may follow the rows on standard output.
    bool console() const { return console_; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> shown_;
    bool console_ = true;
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
    std::string format;
    const std::string formatKey = "--benchmark_format=";
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]).rfind(formatKey, 0) == 0)
            format = argv[i] + formatKey.size();
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    Reporter reporter(format);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The ratios follow the console's rows; beside json they go to
    // standard error, so that standard output stays one document.
    std::FILE* out = reporter.console() ? stdout : stderr;
    for (const Ratio& r : ratios) {
        auto e = reporter.times().find(r.engine), ref = reporter.times().find(r.reference);
        if (e == reporter.times().end() || ref == reporter.times().end() || ref->second <= 0)
            continue;
        const double ratio = e->second / ref->second;
        std::fprintf(out, "%s: %.3fx (%s / %s, median CPU times; goal <= %.2fx)%s\n", r.label, ratio, r.engine,
                     r.reference, r.goal, ratio <= r.goal ? "" : "  ABOVE GOAL");
    }
    return 0;
}

} // namespace BenchRatio

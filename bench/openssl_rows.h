// openssl_rows.h -- main() for benchmarks that compare against OpenSSL. OpenSSL
// picks its CPU paths (AES-NI, SHA extensions, SIMD) once at start-up from
// OPENSSL_ia32cap, so the software rows run in a second process of this same
// program with every feature bit masked off; both tables come from one run.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace BenchRows {

// True in the re-run where OpenSSL is limited to its plain x86-64 code.
inline bool opensslSoftware() { return std::getenv("TM_BENCH_OPENSSL_SOFTWARE") != nullptr; }

// Name of an OpenSSL row: "OpenSSL/..." or "OpenSSL_software/...".
inline std::string opensslName(const std::string& what)
{
    return (opensslSoftware() ? "OpenSSL_software/" : "OpenSSL/") + what;
}

// Registers the rows through registerRows, runs them, then re-runs only the
// OpenSSL rows with OPENSSL_ia32cap=0:0 (the other options passed on).
inline int run(int argc, char** argv, const std::function<void()>& registerRows)
{
    std::vector<std::string> options(argv + 1, argv + argc);
    registerRows();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (opensslSoftware())
        return 0;
    std::fflush(stdout);
    setenv("OPENSSL_ia32cap", "0:0", 1);
    setenv("TM_BENCH_OPENSSL_SOFTWARE", "1", 1);
    std::string self = argv[0], filter = "--benchmark_filter=^OpenSSL";
    std::vector<char*> args = {self.data()};
    for (auto& option : options)
        if (option.rfind("--benchmark_filter", 0) != 0)
            args.push_back(option.data());
    args.push_back(filter.data());
    args.push_back(nullptr);
    execv("/proc/self/exe", args.data());
    std::perror("re-running for the software rows");
    return 1;
}

} // namespace BenchRows

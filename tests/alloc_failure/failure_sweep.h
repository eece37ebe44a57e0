// failure_sweep.h -- fails every allocation of an operation in turn, each run
// in a child process of its own, so that a run that ends the process is seen
// as such, and collects what went wrong.
#pragma once
#include "tests/alloc_failure/failing_allocator.h"
#include "tests/wait_guard.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace AllocFailure {

struct ChildRun {
    bool completed = false; // the child came back from the operation and exited
    int signal = 0;         // what ended it otherwise (SIGABRT for an uncaught bad_alloc)
    bool result = false;    // the operation's result
    size_t counted = 0;     // allocations it made
    size_t failed = 0;      // of them, made to fail
    std::string problem;    // what the child's own check found wrong afterwards
};

// In a child process: prepare(), then op() with the n-th allocation (and in
// NthOnward mode every later one) failing, then check(result) with memory back;
// check returns a problem description or an empty string. A child that hangs
// is ended at the guard of the tests' waits, so a deadlock shows as SIGALRM.
template <class Prepare, class Op, class Check>
ChildRun runFailing(size_t n, FailingAllocator::Mode mode, Prepare prepare, Op op, Check check)
{
    struct Report {
        bool result;
        size_t counted, failed;
        char problem[256];
    };
    ChildRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        run.problem = "no pipe";
        return run;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // noexcept: an exception that escapes ends the child as it would end
        // the game, instead of reaching the test framework's handlers.
        [&]() noexcept {
            close(pipeEnds[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            alarm(unsigned(std::chrono::seconds(kWaitGuard).count()));
            prepare();
            Report report{};
            FailingAllocator::arm(n, mode);
            report.result = op();
            FailingAllocator::disarm();
            report.counted = FailingAllocator::counted();
            report.failed = FailingAllocator::failed();
            const std::string problem = check(report.result);
            std::strncpy(report.problem, problem.c_str(), sizeof report.problem - 1);
            const bool sent = write(pipeEnds[1], &report, sizeof report) == ssize_t(sizeof report);
            _exit(sent ? 0 : 1);
        }();
    }
    close(pipeEnds[1]);
    Report report{};
    const bool received = pid > 0 && read(pipeEnds[0], &report, sizeof report) == ssize_t(sizeof report);
    close(pipeEnds[0]);
    int status = 0;
    if (pid > 0)
        waitpid(pid, &status, 0);
    run.completed = received && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.result = report.result;
    run.counted = report.counted;
    run.failed = report.failed;
    run.problem = report.problem;
    return run;
}

struct Sweep {
    size_t points = 0;                 // allocations of a run in which none failed
    std::vector<std::string> problems; // one line per run that went wrong
};

// Fails every allocation of the operation in turn: n = 1, 2, ... until a run
// makes none fail. verify(run) looks at what a run left behind (from the
// parent, with memory to spare) and describes what is wrong, or returns "".
template <class Prepare, class Op, class Check, class Verify>
Sweep sweep(FailingAllocator::Mode mode, Prepare prepare, Op op, Check check, Verify verify)
{
    Sweep s;
    constexpr size_t kGiveUp = 100000; // far beyond any path tested here
    for (size_t n = 1; n < kGiveUp; ++n) {
        const ChildRun run = runFailing(n, mode, prepare, op, check);
        std::string problem;
        if (!run.completed)
            problem = run.signal ? "ended by signal " + std::to_string(run.signal) : "ended without a report";
        else if (!run.problem.empty())
            problem = run.problem;
        else
            problem = verify(run);
        if (!problem.empty())
            s.problems.push_back("n=" + std::to_string(n) + ": " + problem);
        if (run.completed && run.failed == 0) {
            s.points = run.counted;
            if (!run.result)
                s.problems.push_back("the run without a failure did not succeed");
            if (n != run.counted + 1)
                s.problems.push_back("the number of allocations changed from run to run: not every one was failed");
            return s;
        }
    }
    s.problems.push_back("still failing allocations after " + std::to_string(kGiveUp) + " runs");
    return s;
}

inline const char* modeName(FailingAllocator::Mode mode)
{
    return mode == FailingAllocator::Mode::Nth ? "only the n-th fails" : "the n-th and all later fail";
}

// Prints how many allocations the path made, every one of which was failed in
// turn, and fails the test once for all the runs that went wrong.
inline void expectAllSoft(const Sweep& s, const std::string& what, size_t leastPoints)
{
    std::printf("[ points   ] %s: %zu allocations, each failed in turn\n", what.c_str(), s.points);
    EXPECT_GE(s.points, leastPoints) << what << ": fewer allocations than the path surely makes";
    std::string problems;
    for (const std::string& p : s.problems)
        problems += p + "\n";
    EXPECT_TRUE(s.problems.empty()) << what << ": " << s.problems.size() << " runs of " << s.points
                                    << " failure points went wrong:\n"
                                    << problems;
}

} // namespace AllocFailure

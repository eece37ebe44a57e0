// The guard of the tests' own waits: past its end a wait fails the test,
// naming what it waited for; before it, nothing is said.
#include "tests/wait_guard.h"

#include <gtest/gtest-spi.h>

namespace {

TEST(WaitGuard, APassedGuardFailsTheTestNamingTheWait)
{
    const auto passedEnd = std::chrono::steady_clock::now() - std::chrono::milliseconds(1);
    bool passed = false;
    EXPECT_NONFATAL_FAILURE(passed = waitGuardPassed(passedEnd, "the answer of the stand-in"),
                            "waiting for the answer of the stand-in");
    EXPECT_TRUE(passed);
    EXPECT_EQ(waitGuardMsLeft(passedEnd), 0) << "a poll then waits no more";

    // A fresh guard has not passed: no failure, and a poll may wait its minutes.
    const auto end = waitGuardEnd();
    EXPECT_FALSE(waitGuardPassed(end, "nothing"));
    EXPECT_GT(waitGuardMsLeft(end), 60 * 1000);
}

} // namespace

// Password guessing: after a few wrong passwords a nickname, and after some
// more an address, must wait a growing time before the next try, during
// which even the right password is refused; other players go on meanwhile.
#include "loopback_client.h"
#include "service/guess_limit.h"
#include "service_fixture.h"

#include <thread>

namespace {

// Wrong passwords that cost nothing, then the first wait.
constexpr int kFreeGuessesPerNickname = GuessRules().freePerNickname;
constexpr int kFreeGuessesPerAddress = GuessRules().freePerAddress;
constexpr std::chrono::milliseconds kFirstWait = GuessRules().firstWait;

using std::chrono::seconds;
using Clock = GuessLimiter::Clock;

long waitSeconds(GuessLimiter& limiter, const std::string& nickname, uint32_t address, Clock::time_point now)
{
    return long(std::chrono::duration_cast<seconds>(limiter.wait(nickname, address, now)).count());
}

TEST(GuessLimiterTest, WaitsDoubleAfterTheFreeGuessesUpToTheLongest)
{
    GuessLimiter limiter;
    Clock::time_point now{};
    // The wait after each wrong password, each tried as soon as it may be.
    const long waits[] = {0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 30, 30};
    for (long expected : waits) {
        limiter.failed("bob", 1, now);
        long wait = waitSeconds(limiter, "bob", 2, now);
        EXPECT_EQ(wait, expected);
        now += seconds(wait);
    }
    EXPECT_EQ(waitSeconds(limiter, "alice", 2, now - seconds(1)), 0) << "other nicknames do not wait";
    // A quarter of an hour without a wrong password forgets the count.
    now += seconds(15 * 60);
    limiter.failed("bob", 1, now);
    EXPECT_EQ(waitSeconds(limiter, "bob", 2, now), 0);
}

TEST(GuessLimiterTest, RightPasswordClearsTheNicknameButNotTheAddress)
{
    GuessLimiter limiter;
    Clock::time_point now{};
    for (int i = 0; i < 26; ++i)
        limiter.failed("n" + std::to_string(i % 5), 7, now);
    EXPECT_GT(waitSeconds(limiter, "anyone", 7, now), 0) << "the address guessed 26 times";
    EXPECT_GT(waitSeconds(limiter, "n0", 8, now), 0) << "n0 had five wrong passwords and one more";
    limiter.succeeded("n0");
    EXPECT_EQ(waitSeconds(limiter, "n0", 8, now), 0);
    EXPECT_GT(waitSeconds(limiter, "n0", 7, now), 0);
}

class GuessLimitTest : public ServiceTest {
protected:
    // The status of a download from source.
    std::string downloadFrom(const std::string& source, const std::string& nickname, const std::string& password)
    {
        std::string status, payload;
        std::string answer =
            Loopback::exchange(source, port_, GameSide::post(host_, GameSide::downloadBody(nickname, password)));
        return GameSide::parseAnswer(answer, status, payload) ? status : "(unparsed)";
    }
};

TEST_F(GuessLimitTest, NicknameWaitsAfterItsFreeGuesses)
{
    ASSERT_EQ(downloadFrom("127.0.0.2", "Carol", "right"), "empty");
    // The guesses come from several addresses: the nickname is what counts here.
    for (int i = 0; i <= kFreeGuessesPerNickname; ++i)
        EXPECT_EQ(downloadFrom("127.0.0." + std::to_string(3 + i), "Carol", "guess" + std::to_string(i)), "keyError");
    EXPECT_EQ(downloadFrom("127.0.0.2", "Carol", "right"), "keyError") << "the right password waits too";
    EXPECT_EQ(downloadFrom("127.0.0.2", "Other", "pw"), "empty") << "other nicknames do not wait";

    std::this_thread::sleep_for(kFirstWait + std::chrono::milliseconds(200));
    EXPECT_EQ(downloadFrom("127.0.0.2", "Carol", "right"), "empty");
}

TEST_F(GuessLimitTest, AddressWaitsAfterItsFreeGuesses)
{
    constexpr int kNicknames = kFreeGuessesPerAddress + 1;
    for (int i = 0; i < kNicknames; ++i)
        ASSERT_EQ(downloadFrom("127.0.0.2", "n" + std::to_string(i), "right"), "empty");
    // One wrong password for each: no nickname reaches its own limit.
    for (int i = 0; i < kNicknames; ++i)
        EXPECT_EQ(downloadFrom("127.0.0.5", "n" + std::to_string(i), "wrong"), "keyError");
    EXPECT_EQ(downloadFrom("127.0.0.5", "n0", "right"), "keyError") << "the guessing address waits";
    EXPECT_EQ(downloadFrom("127.0.0.6", "n0", "right"), "empty") << "another address does not";
}

} // namespace

// Password guessing: after a few wrong passwords a nickname, and after some
// more an address, must wait a growing time before the next try, during
// which even the right password is refused -- but for the addresses its owner
// logged in from; tries that come at once are let through one per wait; other
// players go on meanwhile.
#include "account_fixture.h"
#include "service/guess_limit.h"
#include "stderr_capture.h"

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

// A wrong password: a try let through and never taken back.
bool wrong(GuessLimiter& limiter, const std::string& nickname, uint32_t address, Clock::time_point now)
{
    return limiter.begin(nickname, address, now).allowed;
}

TEST(GuessLimiterTest, WaitsDoubleAfterTheFreeGuessesUpToTheLongest)
{
    GuessLimiter limiter;
    Clock::time_point now{};
    // The wait after each wrong password, each tried as soon as it may be.
    const long waits[] = {0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 30, 30};
    for (long expected : waits) {
        EXPECT_TRUE(wrong(limiter, "bob", 1, now));
        long wait = waitSeconds(limiter, "bob", 2, now);
        EXPECT_EQ(wait, expected);
        if (wait > 0) {
            EXPECT_FALSE(wrong(limiter, "bob", 3, now)) << "a try during the wait is not let through";
        }
        now += seconds(wait);
    }
    EXPECT_EQ(waitSeconds(limiter, "alice", 2, now - seconds(1)), 0) << "other nicknames do not wait";
    // A quarter of an hour without a wrong password forgets the count.
    now += seconds(15 * 60);
    EXPECT_TRUE(wrong(limiter, "bob", 1, now));
    EXPECT_EQ(waitSeconds(limiter, "bob", 2, now), 0);
}

TEST(GuessLimiterTest, RightPasswordClearsTheNicknameButNotTheAddress)
{
    GuessLimiter limiter;
    Clock::time_point now{};
    // Address 7 guesses at other nicknames up to its free guesses, n0 gets
    // its free guesses and one more from elsewhere, then address 7 one more.
    for (int i = 0; i < kFreeGuessesPerAddress; ++i)
        EXPECT_TRUE(wrong(limiter, "m" + std::to_string(i % 5), 7, now));
    for (int i = 0; i <= kFreeGuessesPerNickname; ++i)
        EXPECT_TRUE(wrong(limiter, "n0", 10 + i, now));
    EXPECT_TRUE(wrong(limiter, "m0", 7, now));
    EXPECT_GT(waitSeconds(limiter, "anyone", 7, now), 0) << "the address guessed once past its free guesses";
    EXPECT_GT(waitSeconds(limiter, "n0", 8, now), 0) << "n0 had its free wrong passwords and one more";
    now += kFirstWait;
    EXPECT_TRUE(wrong(limiter, "m1", 7, now)); // address 7 now waits 2 s

    GuessLimiter::Try right = limiter.begin("n0", 8, now);
    ASSERT_TRUE(right.allowed);
    limiter.right(right);
    EXPECT_EQ(waitSeconds(limiter, "n0", 9, now), 0);
    EXPECT_GT(waitSeconds(limiter, "n0", 7, now), 0);
    // The right password's try is taken back from address 8.
    for (int i = 0; i < kFreeGuessesPerAddress; ++i)
        EXPECT_TRUE(wrong(limiter, "p" + std::to_string(i % 5), 8, now));
    EXPECT_EQ(waitSeconds(limiter, "anyone", 8, now), 0);
}

TEST(GuessLimiterTest, OwnerIsHeldOnlyByItsOwnWrongPasswordsForAWhile)
{
    const GuessRules rules;
    GuessLimiter limiter(rules);
    Clock::time_point now{};
    limiter.claimed("dora", 2, now);
    auto strangersGuess = [&] {
        for (int i = 0; i <= kFreeGuessesPerNickname; ++i)
            EXPECT_TRUE(wrong(limiter, "dora", 10 + i, now));
    };
    strangersGuess();
    EXPECT_GT(waitSeconds(limiter, "dora", 3, now), 0) << "strangers wait";
    EXPECT_EQ(waitSeconds(limiter, "dora", 2, now), 0) << "the owner's address does not";
    // The owner's own typing mistakes count on its own.
    for (int i = 0; i <= kFreeGuessesPerNickname; ++i)
        EXPECT_TRUE(wrong(limiter, "dora", 2, now));
    EXPECT_GT(waitSeconds(limiter, "dora", 2, now), 0);
    // Its right password clears its own count, not the strangers'.
    now += kFirstWait;
    EXPECT_TRUE(wrong(limiter, "dora", 10, now)); // the strangers' wait begins again
    GuessLimiter::Try right = limiter.begin("dora", 2, now);
    ASSERT_TRUE(right.allowed);
    limiter.right(right);
    EXPECT_EQ(waitSeconds(limiter, "dora", 2, now), 0);
    EXPECT_GT(waitSeconds(limiter, "dora", 3, now), 0);
    // An owner not seen for long is a stranger again.
    now += rules.ownerFor;
    strangersGuess();
    EXPECT_GT(waitSeconds(limiter, "dora", 2, now), 0);
}

using GuessLimitTest = AccountTest;

TEST_F(GuessLimitTest, NicknameWaitsAfterItsFreeGuesses)
{
    // Carol signs up on another machine than the one she plays on.
    ASSERT_EQ(downloadFrom("127.0.0.30", "Carol", "right"), "empty");
    // The guesses come from several addresses: the nickname is what counts here.
    for (int i = 0; i <= kFreeGuessesPerNickname; ++i)
        EXPECT_EQ(downloadFrom("127.0.0." + std::to_string(3 + i), "Carol", "guess" + std::to_string(i)), "keyError");
    EXPECT_EQ(downloadFrom("127.0.0.2", "Carol", "right"), "keyError") << "the right password waits too";
    EXPECT_EQ(downloadFrom("127.0.0.2", "Other", "pw"), "empty") << "other nicknames do not wait";

    clock_.advance(kFirstWait);
    EXPECT_EQ(downloadFrom("127.0.0.2", "Carol", "right"), "empty");
}

TEST_F(GuessLimitTest, GuessesSentAtOnceAreCheckedOnePerWait)
{
    ASSERT_EQ(downloadFrom("127.0.0.2", "Carol", "right"), "empty");
    restart(8); // many workers, each ready to check a password as soon as a guess comes
    StderrCapture capture;
    // Each round 40 wrong passwords at once, each from an address of its own,
    // then the clock moves on by the wait the round has begun: 1 s, 2 s, 4 s, 8 s.
    constexpr int kRounds = 4;
    auto wait = kFirstWait;
    for (int round = 0; round < kRounds; ++round, wait *= 2) {
        AtOnce guesses;
        for (int i = 0; i < 40; ++i) {
            int n = round * 40 + i;
            guesses.send(oneOfMany(n), port_,
                         GameSide::post(host_, GameSide::downloadBody("Carol", "guess" + std::to_string(n))));
        }
        for (const std::string& status : guesses.answers())
            EXPECT_EQ(status, "keyError") << "round " << round;
        clock_.advance(wait);
    }
    stop(); // every line is out once the service has stopped
    // The free guesses and the one that begins the first wait, then one a wait.
    EXPECT_EQ(countContaining(logLines(capture.text()), "refused get: wrong password for \"Carol\""),
              size_t(kFreeGuessesPerNickname + kRounds));
}

TEST_F(GuessLimitTest, OwnerKeepsPlayingWhileOthersGuess)
{
    // Dora signs up on one machine and logs in on a second one; the guessers
    // then keep her nickname in its wait.
    GameSide::Player dora{"Dora", "dora-pw", 0, 0, 3000, 900, 4};
    ASSERT_EQ(downloadFrom("127.0.0.2", "Dora", "dora-pw"), "empty");
    ASSERT_EQ(downloadFrom("127.0.0.3", "Dora", "dora-pw"), "empty");
    for (int round = 0, guess = 0; round < 4; ++round) {
        for (int i = 0; i <= kFreeGuessesPerNickname; ++i, ++guess) {
            std::string source = "127.0.0." + std::to_string(10 + guess % 40);
            EXPECT_EQ(downloadFrom(source, "Dora", "guess" + std::to_string(guess)), "keyError");
        }
        EXPECT_EQ(from("127.0.0.3", GameSide::uploadBody(dora)), "ok") << "round " << round;
        ++dora.saveId;
        EXPECT_EQ(downloadFrom("127.0.0.2", "Dora", "dora-pw"), "ok") << "round " << round;
        // Her logins lift no wait of the others: the right password from a
        // third machine waits too, unchecked.
        EXPECT_EQ(downloadFrom("127.0.0.4", "Dora", "dora-pw"), "keyError") << "round " << round;
        clock_.advance(std::chrono::seconds(2));
    }
}

TEST_F(GuessLimitTest, AddressWaitsAfterItsFreeGuesses)
{
    constexpr int kNicknames = kFreeGuessesPerAddress + 1;
    for (int i = 0; i < kNicknames; ++i)
        ASSERT_EQ(downloadFrom("127.0.0." + std::to_string(40 + i % 3), "n" + std::to_string(i), "right"), "empty");
    // One wrong password for each: no nickname reaches its own limit.
    for (int i = 0; i < kNicknames; ++i)
        EXPECT_EQ(downloadFrom("127.0.0.5", "n" + std::to_string(i), "wrong"), "keyError");
    EXPECT_EQ(downloadFrom("127.0.0.5", "n0", "right"), "keyError") << "the guessing address waits";
    EXPECT_EQ(downloadFrom("127.0.0.6", "n0", "right"), "empty") << "another address does not";
}

} // namespace

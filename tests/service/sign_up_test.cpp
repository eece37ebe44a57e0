// Sign-ups (the first use of a nickname claims it, at the price of a password
// hash): an address claims a few nicknames at once and then one now and then;
// the players already signed up are answered ahead of the sign-ups waiting;
// and a queue that is full answers at once with a status the game shows as
// "try again later".
#include "account_fixture.h"
#include "stderr_capture.h"

#include <algorithm>

namespace {

constexpr int kSignUpsAtOnce = SignUpRules().atOnce;
constexpr std::chrono::milliseconds kOneSignUpEvery = SignUpRules().every;

using SignUpTest = AccountTest;

TEST_F(SignUpTest, AnAddressClaimsAFewNicknamesAtOnceThenOneNowAndThen)
{
    for (int i = 0; i < kSignUpsAtOnce; ++i)
        ASSERT_EQ(downloadFrom("127.0.0.2", "new" + std::to_string(i), "pw"), "empty") << i;
    GameSide::Player uploader{"Uploader", "pw", 0, 0, 3000, 900, 4};
    struct Case {
        const char* what;
        const char* source;
        std::string body;
        const char* status;
    } cases[] = {
        {"a first download of one more", "127.0.0.2", GameSide::downloadBody("late", "pw"), "setError"},
        {"a first upload of one more", "127.0.0.2", GameSide::uploadBody(uploader), "setError"},
        {"its players logging in", "127.0.0.2", GameSide::downloadBody("new0", "pw"), "empty"},
        {"another address signing up", "127.0.0.3", GameSide::downloadBody("other", "pw"), "empty"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(from(c.source, c.body), c.status) << c.what;

    // One more nickname after a while, not two.
    clock_.advance(kOneSignUpEvery);
    EXPECT_EQ(from("127.0.0.2", GameSide::uploadBody(uploader)), "ok");
    EXPECT_EQ(downloadFrom("127.0.0.2", "late", "pw"), "setError");
    clock_.advance(kOneSignUpEvery);
    EXPECT_EQ(downloadFrom("127.0.0.2", "late", "pw"), "empty");
}

// Sign-ups sent at once, each from an address of its own.
void sendSignUps(AtOnce& signUps, int count, uint16_t port, const std::string& host)
{
    for (int i = 0; i < count; ++i) {
        std::string body = GameSide::downloadBody("flood" + std::to_string(i), "pw");
        signUps.send(oneOfMany(i), port, GameSide::post(host, body));
    }
}

// The access lines of downloads in the order the answers went, once the service has stopped.
std::vector<std::string> downloadLines(StderrCapture& capture)
{
    std::vector<std::string> lines = logLines(capture.text());
    std::erase_if(lines, [](const std::string& line) { return line.find(" get ") == std::string::npos; });
    return lines;
}

TEST_F(SignUpTest, PlayersLogInAheadOfTheSignUpsWaiting)
{
    ASSERT_EQ(downloadFrom("127.0.0.2", "Known", "pw"), "empty");
    restart(1); // one worker, so that the order of the work shows
    StderrCapture capture;
    constexpr int kSignUps = 60;
    AtOnce signUps;
    sendSignUps(signUps, kSignUps, port_, host_);
    EXPECT_EQ(downloadFrom("127.0.0.2", "Known", "pw"), "empty");
    for (const std::string& status : signUps.answers())
        EXPECT_EQ(status, "empty");
    stop();
    // Each sign-up is a hash of its own: most of them were still waiting when the player was let in.
    size_t before = 0;
    bool found = false;
    for (const std::string& line : downloadLines(capture)) {
        found = line.find(" 127.0.0.2 get 200 empty ") != std::string::npos;
        if (found)
            break;
        ++before;
    }
    EXPECT_TRUE(found);
    EXPECT_LT(before, size_t(kSignUps / 2));
}

TEST_F(SignUpTest, FullQueueAnswersAtOnceWithTryAgainLater)
{
    restart(1); // one worker, so that the order of the work shows
    StderrCapture capture;
    constexpr int kSignUps = 200;
    AtOnce signUps;
    sendSignUps(signUps, kSignUps, port_, host_);
    std::vector<std::string> statuses = signUps.answers();
    stop();
    size_t claimed = std::count(statuses.begin(), statuses.end(), "empty");
    size_t busy = std::count(statuses.begin(), statuses.end(), "setError");
    EXPECT_EQ(claimed + busy, size_t(kSignUps));
    EXPECT_GE(claimed, 32u);
    EXPECT_GE(busy, 50u);

    // In the order the answers went: the refusals before the twentieth claim,
    // that is, without waiting their turn behind the others.
    std::vector<std::string> lines = downloadLines(capture);
    size_t claims = 0, claimsBeforeLastRefusal = 0;
    for (const std::string& line : lines) {
        claims += line.find(" 200 empty ") != std::string::npos;
        if (line.find(" setError ") != std::string::npos)
            claimsBeforeLastRefusal = claims;
    }
    EXPECT_EQ(countContaining(lines, " setError "), busy);
    EXPECT_LT(claimsBeforeLastRefusal, 20u);
}

} // namespace

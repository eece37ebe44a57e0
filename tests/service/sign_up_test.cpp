// Sign-ups (the first use of a nickname claims it, at the price of a password
// hash): an address claims a few nicknames at once and then one now and then;
// the players already signed up are answered ahead of the sign-ups waiting;
// and a queue that is full answers at once with a status the game shows as
// "try again later".
#include "account_fixture.h"
#include "crowd.h"
#include "database_lock.h"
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
    Loopback::Connection known("127.0.0.2", port_);
    {
        // The first sign-up's write is held by another program's while the
        // others and the player come: it is the one sign-up the worker has
        // begun, and a sign-up's write takes as long as the disk makes it.
        DatabaseLock lock(dir_.file("service.db"));
        ASSERT_TRUE(lock.held());
        sendSignUps(signUps, kSignUps, port_, host_);
        ASSERT_TRUE(known.send(GameSide::post(host_, GameSide::downloadBody("Known", "pw"))));
        waitForRequests(kSignUps + 1);
    }
    EXPECT_EQ(GameSide::statusIn(known.readAll()), "empty");
    for (const std::string& status : signUps.answers())
        EXPECT_EQ(status, "empty");
    stop();
    // The sign-ups' first turns ahead of the player cost next to nothing:
    // they buy no sign-up a turn ahead of it, and only the one begun is answered first.
    size_t before = 0;
    bool found = false;
    for (const std::string& line : downloadLines(capture)) {
        found = line.find(" 127.0.0.2 get 200 empty ") != std::string::npos;
        if (found)
            break;
        ++before;
    }
    EXPECT_TRUE(found);
    EXPECT_LE(before, 1u);
}

TEST_F(SignUpTest, AFullQueueTurnsAwayTheBusiestAddressesNotANewcomer)
{
    restart(1); // one worker, held on another program's write: everything else waits
    constexpr int kAddresses = 5, kEach = 16;
    DatabaseLock lock(dir_.file("service.db"));
    ASSERT_TRUE(lock.held());
    const uint64_t readBefore = requestsRead();
    Crowd signUps(port_);
    auto signUp = [&](const std::string& source, const std::string& nickname) {
        return signUps.send(source, GameSide::post(host_, GameSide::downloadBody(nickname, "pw")));
    };
    // The first address's first claim holds the worker before the rest come.
    for (int a = 0; a < kAddresses; ++a) {
        for (int i = 0; i < kEach; ++i) {
            signUp("127.0.0." + std::to_string(20 + a), "s" + std::to_string(a) + "n" + std::to_string(i));
            if (a == 0 && i == 0) {
                ASSERT_TRUE(waitForCounts("the first claim to hold the worker",
                                          [](const ServiceServer::Counts& c) { return c.signUpsRunning == 1; }));
            }
        }
    }
    // Past the queue's places, what the busiest addresses sent is turned
    // away at once, "try again later" (a few have had their first turn and
    // wait in the sign-ups' own queue); a newcomer still gets a place.
    static_assert(kAddresses * kEach > int(Service::kQueuedPerWorker) + kEach / 2);
    const size_t turnedAway = size_t(kEach / 2);
    auto refusedSoFar = [](const Crowd& c) {
        size_t n = 0;
        for (size_t i = 0; i < c.size(); ++i)
            n += GameSide::statusIn(c.answer(i)) == "setError";
        return n;
    };
    const size_t newcomer = signUp("127.0.0.30", "newcomer");
    waitForRequests(readBefore + signUps.size());
    EXPECT_TRUE(signUps.readUntil([&](const Crowd& c) { return refusedSoFar(c) >= turnedAway; }))
        << refusedSoFar(signUps) << " turned away while the worker was held";
    lock.release();
    signUps.readAll();
    EXPECT_EQ(GameSide::statusIn(signUps.answer(newcomer)), "empty");
    for (int a = 0; a < kAddresses; ++a) {
        size_t claimed = 0;
        for (int i = 0; i < kEach; ++i)
            claimed += GameSide::statusIn(signUps.answer(size_t(a * kEach + i))) == "empty";
        EXPECT_GE(claimed, size_t(kEach * 2 / 3)) << "address " << a << " kept its share";
    }
}

TEST_F(SignUpTest, ASignUpFloodFromManyAddressesLeavesPlayersTheirSaves)
{
    GameSide::Player player{"Regular", "pw", 0, 0, 1000, 10, 2};
    ASSERT_EQ(from("127.0.0.2", GameSide::uploadBody(player)), "ok");
    ++player.saveId;
    restart(1);
    DatabaseLock lock(dir_.file("service.db"));
    ASSERT_TRUE(lock.held());
    Crowd crowd(port_);
    // More sign-ups than the queue has places, each from an address of its own.
    const int kSignUps = int(Service::kQueuedPerWorker) + 8;
    for (int i = 0; i < kSignUps; ++i)
        crowd.send(oneOfMany(i), GameSide::post(host_, GameSide::downloadBody("flood" + std::to_string(i), "pw")));
    // The flood is in (what a full queue turns away is answered at once).
    waitForRequests(kSignUps);
    const size_t save = crowd.send("127.0.0.2", GameSide::post(host_, GameSide::uploadBody(player)));
    lock.release();
    crowd.readAll();
    EXPECT_EQ(GameSide::statusIn(crowd.answer(save)), "ok") << crowd.bytes(save);
}

} // namespace

// Floods from a few addresses -- downloads that end their sending side and
// keep reading, players logging in over and over -- cost those addresses and
// not the others: the workers take turns address by address, so a player
// from another address is served within a turn or two of each flooding
// address, whatever the flood's length, and newcomers signing up meanwhile
// are served too. Nothing here is timed: the order of the answers tells.
// (How many logins go ahead of a newcomer follows the sign-ups' share of the
// workers' time, and so the disk's speed: work_pool_test judges that share.)
#include "account_fixture.h"
#include "crowd.h"
#include "database_lock.h"

namespace {

struct Flood {
    const char* name;
    bool endSending; // each request's sending side ended after it
};

constexpr uint32_t kFloodAddresses = 8, kPerAddress = 12;
std::string flooder(uint32_t a) { return "127.0.2." + std::to_string(10 + a); }

using AttackTurnsTest = AccountTest;

TEST_F(AttackTurnsTest, AFloodCostsItsOwnAddressesNotAPlayers)
{
    const Flood floods[] = {{"downloads ending their sending side", true}, {"logins over and over", false}};
    GameSide::Player kim{"Kim", "kim-pw", 0, 0, 1000, 200, 2};
    ASSERT_EQ(from("127.0.0.2", GameSide::uploadBody(kim)), "ok");
    std::vector<GameSide::Player> holders;
    for (int i = 0; i < 2; ++i) {
        holders.push_back({"holder" + std::to_string(i), "pw", 0, 0, 1000, 10, 2});
        ASSERT_EQ(from("127.0.0.40", GameSide::uploadBody(holders.back())), "ok");
        ++holders.back().saveId;
    }
    for (uint32_t a = 0; a < kFloodAddresses; ++a)
        ASSERT_EQ(downloadFrom(flooder(a), "flood" + std::to_string(a), "pw"), "empty");
    restart(2); // both workers held below while the flood and the player come
    int newcomers = 0;
    for (const Flood& flood : floods) {
        SCOPED_TRACE(flood.name);
        Crowd crowd(port_);
        DatabaseLock lock(dir_.file("service.db"));
        ASSERT_TRUE(lock.held());
        for (GameSide::Player& holder : holders) {
            crowd.send("127.0.0.40", GameSide::post(host_, GameSide::uploadBody(holder)));
            ++holder.saveId;
        }
        // Each held by a worker, waiting to write.
        ASSERT_TRUE(waitForCounts("both uploads to hold a worker",
                                  [](const ServiceServer::Counts& c) { return c.accountJobsRunning == 2; }));
        const uint64_t readBefore = requestsRead();
        for (uint32_t a = 0; a < kFloodAddresses; ++a)
            for (uint32_t i = 0; i < kPerAddress; ++i)
                crowd.send(flooder(a), GameSide::post(host_, GameSide::downloadBody("flood" + std::to_string(a), "pw")),
                           flood.endSending);
        const size_t floodEnd = crowd.size();
        // Then the player, and during the logins two newcomers signing up.
        struct Asked {
            size_t member;
            const char* status;
            bool player; // signed up already: its turn comes among the flood's
        };
        std::vector<Asked> asked{
            {crowd.send("127.0.0.2", GameSide::post(host_, GameSide::downloadBody("Kim", "kim-pw"))), "ok", true}};
        for (int i = 0; i < 2 && !flood.endSending; ++i, ++newcomers)
            asked.push_back({crowd.send("127.0.0." + std::to_string(3 + newcomers),
                                        GameSide::post(host_, GameSide::downloadBody("new" + std::to_string(newcomers),
                                                                                     "pw"))),
                             "empty", false});
        // All in, waiting for the held workers.
        ASSERT_TRUE(waitForRequests(readBefore + (crowd.size() - holders.size())));
        lock.release();
        ASSERT_TRUE(crowd.readAll());

        // The flood's answers with its work done, before each of the others'.
        auto servedBefore = [&](size_t member) {
            size_t n = 0;
            for (size_t i = holders.size(); i < floodEnd; ++i)
                n += crowd.answeredBefore(member, i, i + 1) == 1 && GameSide::statusIn(crowd.answer(i)) == "empty";
            return n;
        };
        for (const Asked& a : asked) {
            EXPECT_EQ(GameSide::statusIn(crowd.answer(a.member)), a.status) << crowd.bytes(a.member);
            // A turn of each flooding address before it, or two; not the flood.
            if (a.player) {
                EXPECT_LE(servedBefore(a.member), 2 * kFloodAddresses);
            }
        }
        // The flood is answered too, each request whole: served, or turned away at once.
        for (size_t i = holders.size(); i < floodEnd; ++i) {
            const std::string status = GameSide::statusIn(crowd.answer(i));
            EXPECT_TRUE(status == "empty" || status == "setError") << i << ": " << crowd.bytes(i);
        }
    }
}

} // namespace

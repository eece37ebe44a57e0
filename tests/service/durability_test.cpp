// An "ok" means the save is on disk: the service program, killed with
// SIGKILL right after answering, loses none of the saves it acknowledged.
// A write the database refuses is answered "setError", and the log says why
// in SQLite's own words.
#include "loopback_client.h"
#include "service_fixture.h"
#include "service_program.h"
#include "stderr_capture.h"

#include <sqlite3.h>

namespace {

std::string statusAt(const std::string& host, const std::string& body)
{
    std::string status, payload;
    return GameSide::parseAnswer(GameSide::exchange(host, GameSide::post(host, body)), status, payload)
               ? status
               : "(unparsed)";
}

TEST(ServiceDurabilityTest, AcknowledgedSavesOutliveAKill)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string database = dir.file("service.db");
    constexpr uint32_t kPlayers = 6, kSaves = 3;
    {
        ServiceProgram service(TM_SERVICE_PROGRAM, database);
        ASSERT_NE(service.port(), 0);
        for (uint32_t save = 0; save < kSaves; ++save)
            for (uint32_t i = 0; i < kPlayers; ++i) {
                GameSide::Player player{"k" + std::to_string(i), "pw", save, 0, 1000 * (save + 1), 10, 2};
                ASSERT_EQ(statusAt(service.host(), GameSide::uploadBody(player)), "ok");
            }
        service.stop(SIGKILL); // right after the last "ok"
    }

    // Every last save is there, readable by the store and by a new service.
    PlayerStore store;
    ASSERT_TRUE(store.open(database));
    for (uint32_t i = 0; i < kPlayers; ++i) {
        PlayerRow row;
        ASSERT_EQ(store.find(PlayerStore::nicknameKey("k" + std::to_string(i)), row), PlayerStore::Lookup::Found);
        GameSide::Player last{"k" + std::to_string(i), "", kSaves - 1, 0, 1000 * kSaves, 10, 2};
        EXPECT_EQ(row.record, GameSide::recordBytes(last)) << i;
    }
    store.close();
    ServiceProgram again(TM_SERVICE_PROGRAM, database);
    ASSERT_NE(again.port(), 0);
    EXPECT_EQ(statusAt(again.host(), GameSide::downloadBody("k0", "pw")), "ok");
}

// The database locked by another program's write for longer than the
// service waits for it: the save and the claim of a nickname both fail, the
// log tells which error, and once the lock is gone both go through.
TEST_F(ServiceTest, DatabaseFailuresAreLoggedInSQLitesWords)
{
    const GameSide::Player bob{"Bob", "pw", 0, 0, 1000, 10, 2};
    GameSide::Player next = bob;
    next.saveId = 1;
    ASSERT_EQ(statusOf(GameSide::uploadBody(bob)), "ok");
    // Writers that give up on another program's lock soon (the service's
    // own wait is five seconds).
    stop();
    ServerLimits limits = shortLimits();
    limits.databaseWait = std::chrono::milliseconds(100);
    start(defaults(), limits);
    auto statusWaiting = [&](const std::string& body) {
        return GameSide::statusIn(Loopback::exchange("127.0.0.1", port_, GameSide::post(host_, body)));
    };

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir_.file("service.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    StderrCapture capture;
    EXPECT_EQ(statusWaiting(GameSide::uploadBody(next)), "setError");
    EXPECT_EQ(statusWaiting(GameSide::downloadBody("Newcomer", "pw")), "setError");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(statusOf(GameSide::uploadBody(next)), "ok");
    EXPECT_EQ(statusOf(GameSide::downloadBody("Newcomer", "pw")), "empty");
    stop(); // every line is out once the service has stopped

    const std::string log = capture.text();
    for (const char* line : {" refused set: database failed storing the save of \"Bob\": database is locked\n",
                             " refused get: database failed claiming \"Newcomer\": database is locked\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "in:\n" << log;
}

} // namespace

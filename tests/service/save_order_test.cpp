// Which upload wins: only a save numbered above the stored one is taken, so a
// late, repeated or replayed upload cannot roll a player back; and a new
// player's nickname and first save are stored together or not at all.
#include "loopback_client.h"
#include "service_fixture.h"

#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

const GameSide::Player kEve{"Eve", "apple", 0, 0, 3000, 900, 4};

// The record a download gives back; empty when the answer is not "ok".
std::string downloadedRecord(const std::string& host, const std::string& nickname, const std::string& password,
                             std::string& status)
{
    std::string payload;
    std::string answer = GameSide::exchange(host, GameSide::post(host, GameSide::downloadBody(nickname, password)));
    if (!GameSide::parseAnswer(answer, status, payload) || status != "ok")
        return "";
    std::string record;
    Cipher::decrypt(GameSide::fromUrlSafe(payload.substr(16, payload.size() - 18)), GameSide::key(), record);
    return record;
}

// Runs SQL on the service's database through a connection of its own.
bool runSql(const std::string& path, const char* sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Every write that would store a save fails, as on a full disk; the claim of
// a nickname alone still goes through.
const char* const kSavesFail =
    "CREATE TRIGGER saves_fail_update BEFORE UPDATE ON players WHEN NEW.save_record IS NOT NULL"
    " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;"
    "CREATE TRIGGER saves_fail_insert BEFORE INSERT ON players WHEN NEW.save_record IS NOT NULL"
    " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;";
const char* const kSavesWork = "DROP TRIGGER saves_fail_update; DROP TRIGGER saves_fail_insert;";

TEST_F(ServiceTest, OnlyASaveNumberedAboveTheStoredOneIsTaken)
{
    GameSide::Player first = kEve, second = kEve, third = kEve;
    second.saveId = 1;
    second.bestNormal = 4000;
    third.saveId = 2;
    third.bestNormal = 5000;
    std::string firstBody = GameSide::uploadBody(first), secondBody = GameSide::uploadBody(second);
    ASSERT_EQ(statusOf(firstBody), "ok");
    ASSERT_EQ(statusOf(secondBody), "ok");

    struct Case {
        const char* what;
        std::string body;
    } refused[] = {
        {"the first upload replayed byte for byte", firstBody},
        {"the last upload repeated", secondBody},
        {"an older save sent afresh", GameSide::uploadBody(first)},
    };
    for (const Case& c : refused)
        EXPECT_EQ(statusOf(c.body), "dataError") << c.what;

    // The second save is still the one on line, and the numbering goes on from it.
    std::string status;
    EXPECT_EQ(downloadedRecord(host_, "Eve", "apple", status), GameSide::recordBytes(second)) << status;
    EXPECT_EQ(statusOf(GameSide::uploadBody(third)), "ok");
    EXPECT_EQ(downloadedRecord(host_, "Eve", "apple", status), GameSide::recordBytes(third)) << status;
}

TEST_F(ServiceTest, FailedFirstSaveLeavesTheNicknameFree)
{
    GameSide::Player old = kEve;
    old.nickname = "Oldtimer";
    ASSERT_EQ(statusOf(GameSide::uploadBody(old)), "ok");
    ASSERT_TRUE(runSql(dir_.file("service.db"), kSavesFail));

    GameSide::Player dave = kEve, next = old;
    dave.nickname = "Dave";
    next.saveId = 1;
    next.bestNormal = 9000;
    EXPECT_EQ(statusOf(GameSide::uploadBody(dave)), "setError");
    EXPECT_EQ(statusOf(GameSide::uploadBody(next)), "setError");

    // Nothing of the failed uploads stayed: Dave is free for anyone, the
    // old player keeps the save before.
    ASSERT_TRUE(runSql(dir_.file("service.db"), kSavesWork));
    EXPECT_EQ(statusOf(GameSide::downloadBody("Dave", "someone else")), "empty");
    std::string status;
    EXPECT_EQ(downloadedRecord(host_, "Oldtimer", "apple", status), GameSide::recordBytes(old)) << status;
    EXPECT_EQ(statusOf(GameSide::uploadBody(next)), "ok");
}

TEST_F(ServiceTest, UploadLeftBeforeItsTurnIsNotStored)
{
    // New players' first downloads keep the workers busy hashing passwords...
    std::vector<std::unique_ptr<Loopback::Connection>> busy;
    for (int i = 0; i < 24; ++i) {
        busy.push_back(std::make_unique<Loopback::Connection>("127.0.0." + std::to_string(2 + i % 4), port_));
        ASSERT_TRUE(busy.back()->send(GameSide::post(host_, GameSide::downloadBody("busy" + std::to_string(i), "pw"))));
    }
    // ... while a player sends a first upload and leaves at once, as with Back.
    GameSide::Player ghost = kEve;
    ghost.nickname = "Ghost";
    {
        Loopback::Connection leaving("127.0.0.7", port_);
        ASSERT_TRUE(leaving.send(GameSide::post(host_, GameSide::uploadBody(ghost))));
    }
    for (auto& connection : busy)
        EXPECT_NE(connection->readAll(), "");
    // Nothing was stored for it: the nickname is still free.
    EXPECT_EQ(statusOf(GameSide::downloadBody("Ghost", "someone else")), "empty");
}

} // namespace

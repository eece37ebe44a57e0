// A database written by the service before Argon2id and before save numbers
// were kept: its players keep logging in (their first good login stores the
// password again under Argon2id), and their stored saves keep their numbers.
#include "service/password_hash.h"
#include "service_fixture.h"

#include <cstring>
#include <sqlite3.h>

namespace {

// The tables as the older service made them.
const char* const kOlderSchema =
    "CREATE TABLE players (id INTEGER PRIMARY KEY, nickname BLOB NOT NULL, nickname_key BLOB NOT NULL UNIQUE,"
    " salt BLOB NOT NULL, password_hash BLOB NOT NULL, hash_rounds INTEGER NOT NULL, created TEXT NOT NULL,"
    " save_record BLOB, save_count INTEGER NOT NULL DEFAULT 0, save_date TEXT,"
    " best_normal INTEGER NOT NULL DEFAULT 0, best_mini INTEGER NOT NULL DEFAULT 0,"
    " best_combo INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX players_normal ON players(best_normal DESC, id) WHERE save_count > 0;"
    "CREATE INDEX players_mini ON players(best_mini DESC, id) WHERE save_count > 0;";

struct Stored {
    const char* nickname;
    const char* password;
    uint32_t savedId; // the number of the stored record; 0: no save
};
// "Bob " was claimed before spaces at the ends were refused: it stays his.
const Stored kOldPlayers[] = {{"Carol", "c4rol", 3}, {"Bob ", "b0b", 0}};

GameSide::Player playerOf(const Stored& p, uint32_t saveId)
{
    return GameSide::Player{p.nickname, p.password, saveId, 0, 2000 + saveId, 100, 3};
}

class OlderDatabaseTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.ok());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir_.file("service.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, kOlderSchema, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_stmt* insert = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db,
                                     "INSERT INTO players (nickname, nickname_key, salt, password_hash, hash_rounds,"
                                     " created, save_record, save_count, save_date, best_normal)"
                                     " VALUES (?1, ?2, ?3, ?4, 5000, '20200101000000', ?5, ?6, ?7, ?8)",
                                     -1, &insert, nullptr),
                  SQLITE_OK);
        for (const Stored& p : kOldPlayers) {
            std::string salt = PasswordHash::newSalt();
            std::string hash = PasswordHash::digest(salt, p.password, 5000);
            std::string nicknameKey = PlayerStore::nicknameKey(p.nickname);
            GameSide::Player player = playerOf(p, p.savedId > 0 ? p.savedId - 1 : 0);
            player.password = "";
            std::string record = GameSide::recordBytes(player);
            sqlite3_reset(insert);
            sqlite3_bind_blob(insert, 1, p.nickname, int(std::strlen(p.nickname)), SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 2, nicknameKey.data(), int(nicknameKey.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 3, salt.data(), int(salt.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 4, hash.data(), int(hash.size()), SQLITE_TRANSIENT);
            if (p.savedId > 0) {
                sqlite3_bind_blob(insert, 5, record.data(), int(record.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int(insert, 6, 1);
                sqlite3_bind_text(insert, 7, "20200101000000", -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(insert, 8, player.bestNormal);
            } else {
                sqlite3_bind_null(insert, 5);
                sqlite3_bind_int(insert, 6, 0);
                sqlite3_bind_null(insert, 7);
                sqlite3_bind_int(insert, 8, 0);
            }
            ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        }
        sqlite3_finalize(insert);
        sqlite3_close(db);
        start();
    }

    PlayerRow stored(const std::string& nickname)
    {
        PlayerStore store;
        PlayerRow row;
        EXPECT_TRUE(store.open(dir_.file("service.db")));
        EXPECT_EQ(store.find(PlayerStore::nicknameKey(nickname), row), PlayerStore::Lookup::Found);
        return row;
    }
};

TEST_F(OlderDatabaseTest, OldHashesStillOpenAndAreReplacedOnTheFirstLogin)
{
    for (const Stored& p : kOldPlayers) {
        EXPECT_EQ(statusOf(GameSide::downloadBody(p.nickname, "wrong")), "keyError") << p.nickname;
        EXPECT_NE(stored(p.nickname).hashRounds, 0) << "a refused login changes nothing";

        EXPECT_EQ(statusOf(GameSide::uploadBody(playerOf(p, p.savedId))), "ok") << p.nickname;
        PlayerRow row = stored(p.nickname);
        EXPECT_EQ(row.hashRounds, 0) << p.nickname;
        EXPECT_EQ(row.passwordHash.rfind("$argon2id$", 0), 0u) << p.nickname;

        // The new hash opens with the same password, and only with it.
        EXPECT_EQ(statusOf(GameSide::downloadBody(p.nickname, p.password)), "ok") << p.nickname;
        EXPECT_EQ(statusOf(GameSide::downloadBody(p.nickname, "wrong")), "keyError") << p.nickname;
    }
}

TEST_F(OlderDatabaseTest, StoredSavesKeepTheirNumbers)
{
    const Stored& carol = kOldPlayers[0];
    // Carol's stored record is number 3: a number below it is refused, the
    // stored save itself sent again is answered as if new, 4 is taken.
    EXPECT_EQ(statusOf(GameSide::uploadBody(playerOf(carol, 1))), "dataError");
    EXPECT_EQ(statusOf(GameSide::uploadBody(playerOf(carol, 2))), "ok");
    EXPECT_EQ(stored(carol.nickname).saveId, 3u);
    EXPECT_EQ(statusOf(GameSide::uploadBody(playerOf(carol, 3))), "ok");
    EXPECT_EQ(stored(carol.nickname).saveId, 4u);
}

} // namespace

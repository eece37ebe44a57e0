// player_schema.cpp -- the players table, its indexes, and the kept count of
// ranked players.
#include "service/player_schema.h"

#include "game/save_record.h"

#include <cstddef>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace PlayerSchema {
namespace {

const char* const kTables =
    "CREATE TABLE IF NOT EXISTS players ("
    " id INTEGER PRIMARY KEY,"
    " nickname BLOB NOT NULL,"
    " nickname_key BLOB NOT NULL UNIQUE,"
    " salt BLOB NOT NULL,"
    " password_hash BLOB NOT NULL,"
    " hash_rounds INTEGER NOT NULL,"
    " created TEXT NOT NULL,"
    " save_record BLOB,"
    " save_count INTEGER NOT NULL DEFAULT 0,"
    " save_date TEXT,"
    " best_normal INTEGER NOT NULL DEFAULT 0,"
    " best_mini INTEGER NOT NULL DEFAULT 0,"
    " best_combo INTEGER NOT NULL DEFAULT 0,"
    " save_id INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS players_normal ON players(best_normal DESC, id) WHERE save_count > 0;"
    "CREATE INDEX IF NOT EXISTS players_mini ON players(best_mini DESC, id) WHERE save_count > 0;";

// Every ranking page tells how many players are ranked: the number is kept
// beside the table by triggers rather than counted at each request.
const char* const kRankedTotal =
    "CREATE TABLE IF NOT EXISTS ranked_total (id INTEGER PRIMARY KEY CHECK (id = 1), players INTEGER NOT NULL);"
    "CREATE TRIGGER IF NOT EXISTS ranked_first_save AFTER UPDATE OF save_count ON players"
    " WHEN OLD.save_count = 0 AND NEW.save_count > 0"
    " BEGIN UPDATE ranked_total SET players = players + 1 WHERE id = 1; END;"
    "CREATE TRIGGER IF NOT EXISTS ranked_added AFTER INSERT ON players WHEN NEW.save_count > 0"
    " BEGIN UPDATE ranked_total SET players = players + 1 WHERE id = 1; END;"
    "CREATE TRIGGER IF NOT EXISTS ranked_removed AFTER DELETE ON players WHEN OLD.save_count > 0"
    " BEGIN UPDATE ranked_total SET players = players - 1 WHERE id = 1; END;"
    // Counted once at every start, so that a database changed by other means is right again.
    "INSERT OR REPLACE INTO ranked_total (id, players)"
    " VALUES (1, (SELECT COUNT(*) FROM players WHERE save_count > 0));";

bool run(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool hasSaveIdColumn(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    bool found = sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_table_info('players') WHERE name = 'save_id'", -1,
                                    &statement, nullptr) == SQLITE_OK &&
                 sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return found;
}

// The save number inside a stored plain record; 0 when it is no record.
int64_t saveIdOf(const void* bytes, int size)
{
    constexpr size_t at = offsetof(SaveRecord, state) + offsetof(GameState, saveId);
    if (bytes == nullptr || size_t(size) != sizeof(SaveRecord))
        return 0;
    uint32_t saveId = 0;
    std::memcpy(&saveId, static_cast<const char*>(bytes) + at, sizeof saveId);
    return saveId;
}

// Players stored before the save number was kept get the one of their record.
bool addSaveIds(sqlite3* db)
{
    if (!run(db, "ALTER TABLE players ADD COLUMN save_id INTEGER NOT NULL DEFAULT 0"))
        return false;
    std::vector<std::pair<int64_t, int64_t>> numbers;
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT id, save_record FROM players WHERE save_record IS NOT NULL", -1, &read,
                           nullptr) != SQLITE_OK)
        return false;
    int result;
    while ((result = sqlite3_step(read)) == SQLITE_ROW)
        numbers.emplace_back(sqlite3_column_int64(read, 0),
                             saveIdOf(sqlite3_column_blob(read, 1), sqlite3_column_bytes(read, 1)));
    sqlite3_finalize(read);
    if (result != SQLITE_DONE)
        return false;

    sqlite3_stmt* write = nullptr;
    if (sqlite3_prepare_v2(db, "UPDATE players SET save_id = ?2 WHERE id = ?1", -1, &write, nullptr) != SQLITE_OK)
        return false;
    bool ok = true;
    for (const auto& [id, saveId] : numbers) {
        sqlite3_reset(write);
        ok = ok && sqlite3_bind_int64(write, 1, id) == SQLITE_OK && sqlite3_bind_int64(write, 2, saveId) == SQLITE_OK &&
             sqlite3_step(write) == SQLITE_DONE;
    }
    sqlite3_finalize(write);
    return ok;
}

} // namespace

bool bringUpToDate(sqlite3* db)
{
    if (!run(db, kTables))
        return false;
    // A table made before the save number was kept lacks the column.
    if (!hasSaveIdColumn(db) && !addSaveIds(db))
        return false;
    return run(db, kRankedTotal);
}

} // namespace PlayerSchema

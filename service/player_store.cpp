// player_store.cpp -- the players table in SQLite.
#include "service/player_store.h"

#include "engine/core/strings.h"

#include <sqlite3.h>

namespace {

const char* const kSchema =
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
    " best_combo INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS players_normal ON players(best_normal DESC, id) WHERE save_count > 0;"
    "CREATE INDEX IF NOT EXISTS players_mini ON players(best_mini DESC, id) WHERE save_count > 0;";

// Indexed by PlayerStore::Statement.
const char* const kStatements[] = {
    "SELECT id, nickname, salt, password_hash, hash_rounds, save_record, save_count, save_date"
    " FROM players WHERE nickname_key = ?1",
    "INSERT INTO players (nickname, nickname_key, salt, password_hash, hash_rounds, created)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
    "UPDATE players SET save_record = ?2, save_count = save_count + 1, save_date = ?3,"
    " best_normal = ?4, best_mini = ?5, best_combo = ?6 WHERE id = ?1",
    "SELECT COUNT(*) FROM players WHERE save_count > 0",
    "SELECT nickname, best_normal, best_combo FROM players WHERE save_count > 0"
    " ORDER BY best_normal DESC, id LIMIT ?1 OFFSET ?2",
    "SELECT nickname, best_mini, best_combo FROM players WHERE save_count > 0"
    " ORDER BY best_mini DESC, id LIMIT ?1 OFFSET ?2",
};

// Resets a statement before and after use, so that none stays open between requests.
class Use {
public:
    explicit Use(sqlite3_stmt* statement) : statement_(statement)
    {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    ~Use() { sqlite3_reset(statement_); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    bool bind(int index, const std::string& bytes, bool blob = true)
    {
        int size = int(bytes.size());
        return (blob ? sqlite3_bind_blob(statement_, index, bytes.data(), size, SQLITE_TRANSIENT)
                     : sqlite3_bind_text(statement_, index, bytes.data(), size, SQLITE_TRANSIENT)) == SQLITE_OK;
    }
    bool bind(int index, int64_t value) { return sqlite3_bind_int64(statement_, index, value) == SQLITE_OK; }
    int step() { return sqlite3_step(statement_); }
    std::string bytes(int column)
    {
        const void* data = sqlite3_column_blob(statement_, column);
        int size = sqlite3_column_bytes(statement_, column);
        return data != nullptr ? std::string(static_cast<const char*>(data), size_t(size)) : std::string();
    }
    int64_t integer(int column) { return sqlite3_column_int64(statement_, column); }

private:
    sqlite3_stmt* statement_;
};

} // namespace

PlayerStore::~PlayerStore() { close(); }

bool PlayerStore::open(const std::string& path)
{
    close();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        close();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    if (!execute(kSchema) || !prepareAll()) {
        close();
        return false;
    }
    return true;
}

void PlayerStore::close()
{
    for (sqlite3_stmt*& statement : statements_) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

bool PlayerStore::execute(const char* sql)
{
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool PlayerStore::prepareAll()
{
    static_assert(sizeof kStatements / sizeof kStatements[0] == kStatementCount);
    for (int i = 0; i < kStatementCount; ++i)
        if (sqlite3_prepare_v2(db_, kStatements[i], -1, &statements_[i], nullptr) != SQLITE_OK)
            return false;
    return true;
}

PlayerStore::Lookup PlayerStore::find(const std::string& nicknameKey, PlayerRow& row)
{
    if (db_ == nullptr)
        return Lookup::Failed;
    Use use(statements_[Find]);
    if (!use.bind(1, nicknameKey))
        return Lookup::Failed;
    int result = use.step();
    if (result == SQLITE_DONE)
        return Lookup::Missing;
    if (result != SQLITE_ROW)
        return Lookup::Failed;
    row = PlayerRow();
    row.id = use.integer(0);
    row.nickname = use.bytes(1);
    row.salt = use.bytes(2);
    row.passwordHash = use.bytes(3);
    row.hashRounds = int(use.integer(4));
    row.record = use.bytes(5);
    row.saveCount = uint32_t(use.integer(6));
    row.saveDate = use.bytes(7);
    return Lookup::Found;
}

bool PlayerStore::add(const std::string& nickname, const std::string& nicknameKey, const std::string& salt,
                      const std::string& passwordHash, int hashRounds, const std::string& date, int64_t& id)
{
    if (db_ == nullptr)
        return false;
    Use use(statements_[Add]);
    if (!use.bind(1, nickname) || !use.bind(2, nicknameKey) || !use.bind(3, salt) || !use.bind(4, passwordHash) ||
        !use.bind(5, int64_t(hashRounds)) || !use.bind(6, date, false) || use.step() != SQLITE_DONE)
        return false;
    id = sqlite3_last_insert_rowid(db_);
    return true;
}

bool PlayerStore::storeSave(int64_t id, const std::string& record, const std::string& date, const SaveScores& scores)
{
    if (db_ == nullptr)
        return false;
    Use use(statements_[StoreSave]);
    return use.bind(1, id) && use.bind(2, record) && use.bind(3, date, false) &&
           use.bind(4, int64_t(scores.bestNormal)) && use.bind(5, int64_t(scores.bestMini)) &&
           use.bind(6, int64_t(scores.bestCombo)) && use.step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

bool PlayerStore::rankedCount(uint32_t& count)
{
    if (db_ == nullptr)
        return false;
    Use use(statements_[CountRanked]);
    if (use.step() != SQLITE_ROW)
        return false;
    count = uint32_t(use.integer(0));
    return true;
}

bool PlayerStore::rankingPage(bool mini, uint32_t first, uint32_t count, std::vector<RankRow>& rows)
{
    rows.clear();
    if (db_ == nullptr || first < 1)
        return false;
    Use use(statements_[mini ? PageMini : PageNormal]);
    if (!use.bind(1, int64_t(count)) || !use.bind(2, int64_t(first) - 1))
        return false;
    int result;
    while ((result = use.step()) == SQLITE_ROW)
        rows.push_back({use.bytes(0), uint32_t(use.integer(1)), uint32_t(use.integer(2))});
    return result == SQLITE_DONE;
}

std::string PlayerStore::nicknameKey(const std::string& nickname)
{
    std::string key = nickname;
    Strings::foldAccents(key);
    Strings::toLower(key);
    return key;
}

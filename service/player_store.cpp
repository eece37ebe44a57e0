// player_store.cpp -- the players table in SQLite: statements, transactions,
// and the conditional save.
#include "service/player_store.h"

#include "engine/core/strings.h"
#include "service/player_schema.h"

#include <mutex>
#include <sqlite3.h>

namespace {

// Indexed by PlayerStore::Statement.
const char* const kStatements[] = {
    "SELECT id, nickname, salt, password_hash, hash_rounds, save_record, save_count, save_date, save_id"
    " FROM players WHERE nickname_key = ?1",
    "INSERT INTO players (nickname, nickname_key, salt, password_hash, hash_rounds, created)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
    // A save numbered above the stored one replaces it, and one numbered as
    // it only while it is still the save it was judged against: a late or
    // replayed upload, or two of the same number at once, change nothing.
    "UPDATE players SET save_record = ?2, save_id = ?3, save_count = save_count + 1, save_date = ?4,"
    " best_normal = ?5, best_mini = ?6, best_combo = ?7"
    " WHERE id = ?1 AND (save_id < ?3 OR (save_id = ?3 AND save_count = ?8))",
    "UPDATE players SET salt = x'', password_hash = ?2, hash_rounds = 0 WHERE id = ?1",
    "SELECT players FROM ranked_total WHERE id = 1",
    "SELECT nickname, best_normal, best_combo FROM players WHERE save_count > 0"
    " ORDER BY best_normal DESC, id LIMIT ?1 OFFSET ?2",
    "SELECT nickname, best_mini, best_combo FROM players WHERE save_count > 0"
    " ORDER BY best_mini DESC, id LIMIT ?1 OFFSET ?2",
};

// SQLite's words for the failure just seen on db.
void noteError(sqlite3* db, std::string& error)
{
    // sqlite3_errmsg describes the latest failing call on this connection, so it must be read
    // before any other call on db replaces the message.
    error = sqlite3_errmsg(db);
}

// Resets a statement before and after use, so that none stays open between
// requests; what fails in it is noted in error.
class Use {
public:
    // Clearing the bindings sets every parameter back to NULL, so a value bound for an earlier
    // request can never reach a parameter that this request forgets to bind.
    Use(sqlite3_stmt* statement, std::string& error) : statement_(statement), error_(error)
    {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    ~Use() { sqlite3_reset(statement_); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    // Strings are bound as blobs unless blob is false, so the nickname key that find binds and the
    // key that insert stores compare byte for byte; dates are bound as text. SQLITE_TRANSIENT
    // makes SQLite copy the bytes at once, so the caller's string may go away before step.
    bool bind(int index, const std::string& bytes, bool blob = true)
    {
        int size = int(bytes.size());
        return noted(blob ? sqlite3_bind_blob(statement_, index, bytes.data(), size, SQLITE_TRANSIENT)
                          : sqlite3_bind_text(statement_, index, bytes.data(), size, SQLITE_TRANSIENT)) == SQLITE_OK;
    }
    bool bind(int index, int64_t value) { return noted(sqlite3_bind_int64(statement_, index, value)) == SQLITE_OK; }
    // The raw code is returned; SQLITE_ROW and SQLITE_DONE count as success and leave error
    // untouched.
    int step() { return noted(sqlite3_step(statement_)); }
    std::string bytes(int column)
    {
        // A NULL column and a zero-length blob both give a null pointer here; both become an empty
        // string. The size is read after the blob, the order SQLite asks for.
        const void* data = sqlite3_column_blob(statement_, column);
        int size = sqlite3_column_bytes(statement_, column);
        return data != nullptr ? std::string(static_cast<const char*>(data), size_t(size)) : std::string();
    }
    int64_t integer(int column) { return sqlite3_column_int64(statement_, column); }

private:
    // Passes the code through unchanged and records SQLite's message only for real failures.
    int noted(int result)
    {
        if (result != SQLITE_OK && result != SQLITE_ROW && result != SQLITE_DONE)
            noteError(sqlite3_db_handle(statement_), error_);
        return result;
    }

    sqlite3_stmt* statement_;
    std::string& error_;
};

// Writers of this process take turns here rather than in SQLite's busy
// handler, which sleeps in steps of up to 100 ms while it waits for the lock.
std::mutex& writers()
{
    // One mutex per process, shared by every PlayerStore whatever its connection; a function-local
    // static is initialised once, on first use, even across threads.
    static std::mutex mutex;
    return mutex;
}

// One transaction; rolled back unless committed. A write transaction takes
// the write lock at once, so that two writers never deadlock halfway. Why it
// could not begin or commit is noted in error.
class Transaction {
public:
    Transaction(sqlite3* db, bool write, std::string& error) : db_(db), error_(error)
    {
        // The process mutex is taken before BEGIN IMMEDIATE, so this process's writers queue here,
        // and SQLite's busy timeout only comes into play against another program's write lock.
        if (write)
            turn_ = std::unique_lock<std::mutex>(writers());
        // A plain BEGIN takes no lock until the first read, and reads never wait for the mutex.
        open_ = sqlite3_exec(db_, write ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!open_)
            noteError(db_, error_);
    }
    ~Transaction()
    {
        // The rollback runs in the body, before the member turn_ is destroyed, so the next writer
        // of this process gets the mutex only once this transaction has ended. A failed rollback
        // is ignored.
        if (open_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool open() const { return open_; }
    bool commit()
    {
        if (!open_)
            return false;
        // When COMMIT fails, open_ stays true, so the destructor still rolls the transaction back.
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            noteError(db_, error_);
            return false;
        }
        open_ = false;
        return true;
    }

private:
    sqlite3* db_;
    std::string& error_;
    std::unique_lock<std::mutex> turn_;
    bool open_ = false;
};

} // namespace

PlayerStore::~PlayerStore() { close(); }

bool PlayerStore::open(const std::string& path, std::chrono::milliseconds lockWait)
{
    // Closing first lets open be called again on the same store without leaking the old connection
    // or its statements.
    close();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails; close frees it.
        close();
        return false;
    }
    // Writers wait their turn for the lock rather than fail.
    sqlite3_busy_timeout(db_, int(lockWait.count()));
    // The log lets rankings be read while a save is written; FULL syncs the log
    // at every commit, so a save answered "ok" survives a crash of the machine.
    if (!execute("PRAGMA journal_mode = WAL") || !execute("PRAGMA synchronous = FULL") || !upgradeSchema() ||
        !prepareAll()) {
        // Any failed step leaves the store closed; statements prepared before the failure are
        // finalised here.
        close();
        return false;
    }
    return true;
}

void PlayerStore::close()
{
    // Finalising or closing a null pointer does nothing, so close is safe on a store never opened
    // or only partly prepared.
    for (sqlite3_stmt*& statement : statements_) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

bool PlayerStore::ready()
{
    // Clearing error_ makes lastError describe only the operation that follows.
    error_ = db_ != nullptr ? "" : "database not open";
    return db_ != nullptr;
}

std::string PlayerStore::lastError() const
{
    // Some failures set no message: updateHash failing because no row changed is one example, and
    // it reports this text.
    return error_.empty() ? "no SQLite error" : error_;
}

bool PlayerStore::execute(const char* sql)
{
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool PlayerStore::upgradeSchema()
{
    // Every schema change happens inside one write transaction, so the upgrade applies whole or
    // not at all.
    Transaction transaction(db_, true, error_);
    return transaction.open() && PlayerSchema::bringUpToDate(db_) && transaction.commit();
}

bool PlayerStore::prepareAll()
{
    // This keeps kStatements and the Statement enum the same length; their order must still match
    // by hand.
    static_assert(sizeof kStatements / sizeof kStatements[0] == kStatementCount);
    // Preparing stops at the first failure, and open then finalises the statements prepared so
    // far.
    for (int i = 0; i < kStatementCount; ++i)
        if (sqlite3_prepare_v2(db_, kStatements[i], -1, &statements_[i], nullptr) != SQLITE_OK)
            return false;
    return true;
}

PlayerStore::Lookup PlayerStore::find(const std::string& nicknameKey, PlayerRow& row)
{
    if (!ready())
        return Lookup::Failed;
    Use use(statements_[Find], error_);
    if (!use.bind(1, nicknameKey))
        return Lookup::Failed;
    int result = use.step();
    if (result == SQLITE_DONE)
        return Lookup::Missing;
    if (result != SQLITE_ROW)
        return Lookup::Failed;
    // row is overwritten only once a row has been read; on Missing or Failed the caller's row is
    // left as it was.
    row = PlayerRow();
    row.id = use.integer(0);
    row.nickname = use.bytes(1);
    row.salt = use.bytes(2);
    row.passwordHash = use.bytes(3);
    row.hashRounds = int(use.integer(4));
    row.record = use.bytes(5);
    row.saveCount = uint32_t(use.integer(6));
    row.saveDate = use.bytes(7);
    row.saveId = uint32_t(use.integer(8));
    return Lookup::Found;
}

PlayerStore::Write PlayerStore::insert(const std::string& nickname, const std::string& nicknameKey,
                                       const std::string& salt, const std::string& passwordHash, int hashRounds,
                                       const std::string& date, int64_t& id)
{
    // insert opens no transaction of its own; add and addWithSave each run it inside theirs.
    Use use(statements_[Add], error_);
    if (!use.bind(1, nickname) || !use.bind(2, nicknameKey) || !use.bind(3, salt) || !use.bind(4, passwordHash) ||
        !use.bind(5, int64_t(hashRounds)) || !use.bind(6, date, false))
        return Write::Failed;
    int result = use.step();
    // sqlite3_step returns only the primary code, so the extended code is needed to tell a unique
    // clash apart. That clash happens, for example, when another connection claimed the key after
    // find. Any other constraint counts as Failed.
    if (result == SQLITE_CONSTRAINT && sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_UNIQUE)
        return Write::Taken;
    if (result != SQLITE_DONE)
        return Write::Failed;
    // The rowid this connection inserted last, which is the row just added.
    id = sqlite3_last_insert_rowid(db_);
    return Write::Done;
}

PlayerStore::Write PlayerStore::updateSave(int64_t id, const SaveToStore& save)
{
    // For example, with stored save_id 7 and save_count 3, an upload numbered 8 updates the row
    // and save_count becomes 4. An upload numbered 7 that was judged at count 3 also updates, but
    // a second one judged at 3 now meets 4 and changes nothing. An unknown id changes nothing
    // either.
    Use use(statements_[StoreSave], error_);
    if (!use.bind(1, id) || !use.bind(2, save.record) || !use.bind(3, int64_t(save.saveId)) ||
        !use.bind(4, save.date, false) || !use.bind(5, int64_t(save.scores.bestNormal)) ||
        !use.bind(6, int64_t(save.scores.bestMini)) || !use.bind(7, int64_t(save.scores.bestCombo)) ||
        !use.bind(8, int64_t(save.judgedCount)) || use.step() != SQLITE_DONE)
        return Write::Failed;
    // sqlite3_changes counts the rows changed by this connection's last statement; zero reads as
    // Stale.
    return sqlite3_changes(db_) == 1 ? Write::Done : Write::Stale;
}

PlayerStore::Write PlayerStore::add(const std::string& nickname, const std::string& nicknameKey,
                                    const std::string& passwordHash, const std::string& date, int64_t& id)
{
    if (!ready())
        return Write::Failed;
    Transaction transaction(db_, true, error_);
    if (!transaction.open())
        return Write::Failed;
    // An empty salt and 0 rounds mark the hash as Argon2id.
    Write written = insert(nickname, nicknameKey, "", passwordHash, 0, date, id);
    if (written == Write::Done && !transaction.commit())
        written = Write::Failed;
    return written;
}

PlayerStore::Write PlayerStore::addWithSave(const std::string& nickname, const std::string& nicknameKey,
                                            const std::string& passwordHash, const SaveToStore& save, int64_t& id)
{
    if (!ready())
        return Write::Failed;
    Transaction transaction(db_, true, error_);
    if (!transaction.open())
        return Write::Failed;
    Write written = insert(nickname, nicknameKey, "", passwordHash, 0, save.date, id);
    // Anything but Done leaves the transaction uncommitted, so the destructor's rollback removes
    // the inserted player as well.
    if (written == Write::Done)
        written = updateSave(id, save);
    if (written == Write::Done && !transaction.commit())
        written = Write::Failed;
    return written;
}

PlayerStore::Write PlayerStore::storeSave(int64_t id, const SaveToStore& save, const std::string* newHash)
{
    if (!ready())
        return Write::Failed;
    Transaction transaction(db_, true, error_);
    if (!transaction.open())
        return Write::Failed;
    Write written = updateSave(id, save);
    // The hash is replaced only when the save was stored, so a Stale save leaves the old hash in
    // place.
    if (written == Write::Done && newHash != nullptr && !updateHash(id, *newHash))
        written = Write::Failed;
    if (written == Write::Done && !transaction.commit())
        written = Write::Failed;
    return written;
}

bool PlayerStore::updateHash(int64_t id, const std::string& passwordHash)
{
    Use use(statements_[ReplaceHash], error_);
    // Requiring exactly one changed row makes an unknown id a failure.
    return use.bind(1, id) && use.bind(2, passwordHash) && use.step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

bool PlayerStore::replaceHash(int64_t id, const std::string& passwordHash)
{
    if (!ready())
        return false;
    Transaction transaction(db_, true, error_);
    return transaction.open() && updateHash(id, passwordHash) && transaction.commit();
}

bool PlayerStore::rankingPage(bool mini, uint32_t first, uint32_t count, uint32_t& total, std::vector<RankRow>& rows)
{
    rows.clear();
    // first is 1-based; 0 is refused.
    if (!ready() || first < 1)
        return false;
    Transaction transaction(db_, false, error_); // the total and the page of one moment
    if (!transaction.open())
        return false;
    {
        // The inner block ends this Use, resetting the total's statement before the page statement
        // runs.
        Use use(statements_[RankedTotal], error_);
        if (use.step() != SQLITE_ROW)
            return false;
        total = uint32_t(use.integer(0));
    }
    Use use(statements_[mini ? PageMini : PageNormal], error_);
    // For example, first 11 and count 10 give LIMIT 10 OFFSET 10, positions 11 to 20. Ties are
    // ordered by id, so neighbouring pages never overlap.
    if (!use.bind(1, int64_t(count)) || !use.bind(2, int64_t(first) - 1))
        return false;
    int result;
    // If a step fails partway, rows keeps what was read so far, and the method returns false.
    while ((result = use.step()) == SQLITE_ROW)
        rows.push_back({use.bytes(0), uint32_t(use.integer(1)), uint32_t(use.integer(2))});
    // Committing a read-only transaction simply ends the read snapshot shared by the total and the
    // page.
    return result == SQLITE_DONE && transaction.commit();
}

std::string PlayerStore::nicknameKey(const std::string& nickname)
{
    // Nicknames that differ only in what these two calls fold share one key, and insert turns such
    // a clash into Taken.
    std::string key = nickname;
    Strings::foldAccents(key);
    Strings::toLower(key);
    return key;
}

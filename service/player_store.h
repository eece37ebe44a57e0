// player_store.h -- the service's SQLite database: players, their password
// hashes, their last save and their best scores for the ranking. One store is
// one connection, used by one thread at a time; several stores share the file
// (write-ahead log, every commit synced before it is reported). Each answer's
// work is one transaction; every statement is prepared once with bound values.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One player as stored.
struct PlayerRow {
    int64_t id = 0;
    std::string nickname;     // as first given, Latin-1
    std::string salt;         // older hashes only; empty for Argon2id
    std::string passwordHash; // Argon2id text, or the older SHA-256 digest
    int hashRounds = 0;       // 0 for Argon2id; the SHA-256 rounds of an older hash
    std::string record;       // the plain save record, password field zeroed; empty when none
    uint32_t saveId = 0;      // the number the stored record carries; 0 when none
    uint32_t saveCount = 0;
    std::string saveDate;     // YYYYMMDDhhmmss of the last upload; empty when none
};

// One line of a ranking page.
struct RankRow {
    std::string nickname;
    uint32_t score = 0;
    uint32_t bestCombo = 0;
};

// The scores a stored save counts for.
struct SaveScores {
    uint32_t bestNormal = 0;
    uint32_t bestMini = 0;
    uint32_t bestCombo = 0;
};

// A save to store.
struct SaveToStore {
    std::string record; // plain, password field zeroed
    uint32_t saveId = 0;
    std::string date;
    SaveScores scores;
    // The stored save's count when this one was judged against it: one
    // numbered as the stored save replaces it only while that is unchanged.
    uint32_t judgedCount = 0;
};

class PlayerStore {
public:
    enum class Lookup { Found, Missing, Failed };
    enum class Write {
        Done,
        Taken,  // the nickname has been claimed meanwhile
        Stale,  // the stored save is numbered higher, or as high and stored meanwhile
        Failed, // the database failed; nothing was written
    };

    PlayerStore() = default;
    ~PlayerStore();
    PlayerStore(const PlayerStore&) = delete;
    PlayerStore& operator=(const PlayerStore&) = delete;

    // How long a writer waits for another program's write lock before its
    // request fails ("database is locked").
    static constexpr std::chrono::milliseconds kLockWait{5000};

    // Opens (creating when needed) the database and brings its tables to the
    // current form; false on failure.
    bool open(const std::string& path, std::chrono::milliseconds lockWait = kLockWait);
    void close();

    // The player whose folded nickname is nicknameKey.
    Lookup find(const std::string& nicknameKey, PlayerRow& row);
    // A new player with an Argon2id hash and no save yet.
    Write add(const std::string& nickname, const std::string& nicknameKey, const std::string& passwordHash,
              const std::string& date, int64_t& id);
    // A new player with an Argon2id hash and its first save, together or not at all.
    Write addWithSave(const std::string& nickname, const std::string& nicknameKey, const std::string& passwordHash,
                      const SaveToStore& save, int64_t& id);
    // Replaces the player's save when it is numbered above the stored one, or
    // as the stored one while that is still the save it was judged against,
    // and counts it; with newHash, the password hash is replaced in the same
    // transaction.
    Write storeSave(int64_t id, const SaveToStore& save, const std::string* newHash = nullptr);
    // Replaces the player's password hash with an Argon2id one.
    bool replaceHash(int64_t id, const std::string& passwordHash);
    // Up to count rows of a ranking from the 1-based position first, and the
    // number of ranked players (every player with a save), read together.
    bool rankingPage(bool mini, uint32_t first, uint32_t count, uint32_t& total, std::vector<RankRow>& rows);

    // SQLite's own words for what failed in the last operation ("database or
    // disk is full", "database is locked", "disk I/O error", ...), for the log.
    std::string lastError() const;

    // The key under which a nickname is unique: ASCII case and Latin-1 accents
    // folded, so that look-alike names cannot share the ranking.
    static std::string nicknameKey(const std::string& nickname);

private:
    enum Statement { Find, Add, StoreSave, ReplaceHash, RankedTotal, PageNormal, PageMini, kStatementCount };
    // Whether the database is open; forgets the failure of the operation before.
    bool ready();
    bool execute(const char* sql);
    bool prepareAll();
    bool upgradeSchema();
    Write insert(const std::string& nickname, const std::string& nicknameKey, const std::string& salt,
                 const std::string& passwordHash, int hashRounds, const std::string& date, int64_t& id);
    Write updateSave(int64_t id, const SaveToStore& save);
    bool updateHash(int64_t id, const std::string& passwordHash);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* statements_[kStatementCount] = {};
    std::string error_; // see lastError
};

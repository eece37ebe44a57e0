// player_store.h -- the service's SQLite database: players, their password
// hashes, their last save and their best scores for the ranking. Every
// statement is prepared once with bound parameters.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One player as stored.
struct PlayerRow {
    int64_t id = 0;
    std::string nickname;     // as first given, Latin-1
    std::string salt;
    std::string passwordHash;
    int hashRounds = 0;
    std::string record;       // the plain save record, password field zeroed; empty when none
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

class PlayerStore {
public:
    enum class Lookup { Found, Missing, Failed };

    PlayerStore() = default;
    ~PlayerStore();
    PlayerStore(const PlayerStore&) = delete;
    PlayerStore& operator=(const PlayerStore&) = delete;

    // Opens (creating when needed) the database and its tables; false on failure.
    bool open(const std::string& path);
    void close();

    // The player whose folded nickname is nicknameKey.
    Lookup find(const std::string& nicknameKey, PlayerRow& row);
    // A new player without a save; false when the nickname is taken or on failure.
    bool add(const std::string& nickname, const std::string& nicknameKey, const std::string& salt,
             const std::string& passwordHash, int hashRounds, const std::string& date, int64_t& id);
    // Replaces the player's save, counts it and updates the scores.
    bool storeSave(int64_t id, const std::string& record, const std::string& date, const SaveScores& scores);
    // Players who have a save on line: both rankings hold them all.
    bool rankedCount(uint32_t& count);
    // Up to count rows of a ranking from the 1-based position first.
    bool rankingPage(bool mini, uint32_t first, uint32_t count, std::vector<RankRow>& rows);

    // The key under which a nickname is unique: ASCII case and Latin-1 accents
    // folded, so that look-alike names cannot share the ranking.
    static std::string nicknameKey(const std::string& nickname);

private:
    enum Statement { Find, Add, StoreSave, CountRanked, PageNormal, PageMini, kStatementCount };
    bool execute(const char* sql);
    bool prepareAll();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* statements_[kStatementCount] = {};
};

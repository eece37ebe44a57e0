// record_rules.cpp -- the counters of a save record, held against each other
// as play makes them.
#include "service/record_rules.h"

#include <algorithm>
#include <ctime>

namespace RecordRules {
namespace {

// The most points rows cleared with combos up to bestCombo, and emptied boards,
// can bring; past what any 32-bit score reaches, any large number does.
uint64_t mostPoints(uint32_t rows, uint32_t bestCombo, uint32_t fullClears)
{
    uint64_t product = uint64_t(rows) * bestCombo; // below 2^64
    if (product > (uint64_t(1) << 40))
        return uint64_t(1) << 48;
    return kPointsPerRowAndCombo * product + kFullClearPoints * fullClears;
}

// The longest combo a record with these rows can show: the steps its own rows
// made on one board, and those carried in from boards it no longer holds.
uint64_t longestCombo(uint32_t rows)
{
    return std::min<uint64_t>(rows, kBoardCombo) + kComboCarry;
}

// A table in order from the best score down, of default ('E') and player ('U')
// entries, none of the player's above best.
std::string tableFault(const SaveRecord& record, bool mini, uint32_t best)
{
    uint32_t previous = 0xFFFFFFFFu;
    for (const SaveTableRow& row : record.tables) {
        const HighScoreEntry& entry = mini ? row.mini : row.normal;
        if (entry.origin != 'E' && entry.origin != 'U')
            return "high-score entry of unknown origin";
        if (entry.score > previous)
            return "high-score table out of order";
        if (entry.origin == 'U' && entry.score > best)
            return "high-score entry above the best score";
        previous = entry.score;
    }
    return "";
}

bool flagsAreBits(const uint8_t* flags, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (flags[i] > 1)
            return false;
    return true;
}

// Seconds since 1970 of a YYYYMMDDhhmmss UTC date; false when it is not one.
bool secondsOf(const std::string& date, int64_t& seconds)
{
    if (date.size() != 14 || date.find_first_not_of("0123456789") != std::string::npos)
        return false;
    auto number = [&](size_t at, size_t n) { return std::stoi(date.substr(at, n)); };
    std::tm utc{};
    utc.tm_year = number(0, 4) - 1900;
    utc.tm_mon = number(4, 2) - 1;
    utc.tm_mday = number(6, 2);
    utc.tm_hour = number(8, 2);
    utc.tm_min = number(10, 2);
    utc.tm_sec = number(12, 2);
    seconds = int64_t(timegm(&utc));
    return true;
}

// Whether table (normal or mini) can be the stored one played on: play
// only enters the player's scores, each above every lower entry and below
// the entries it ties with, and pushes the last entry out. So every stored
// entry is still there, in order and at its rank or lower, unless entries
// of the player scoring above it have pushed it out. Entries are matched
// by origin and score: a load puts the current nickname on the player's.
bool tableFollows(const SaveRecord& record, const SaveRecord& stored, bool mini)
{
    auto entryOf = [mini](const SaveTableRow& row) -> const HighScoreEntry& { return mini ? row.mini : row.normal; };
    size_t kept = 0; // stored entries found so far, in order; never past the rows read
    for (const SaveTableRow& row : record.tables) {
        const HighScoreEntry& entry = entryOf(row);
        const HighScoreEntry& next = entryOf(stored.tables[kept]);
        if (entry.origin == next.origin && entry.score == next.score)
            ++kept;
        else if (entry.origin != 'U' || entry.score <= next.score)
            return false; // not one the player entered since, above the next stored one
    }
    return true;
}

} // namespace

std::string fault(const SaveRecord& record)
{
    const GameStatistics& st = record.statistics;
    const GameState& s = record.state;
    // Every lock that clears rows takes its time, whatever the mode: the
    // running time counts it (play time does not count a test-mode mini game).
    if (uint64_t(st.lines) > kRowsPerSecond * (uint64_t(st.runningSeconds) + 1))
        return "more rows than the running time allows";
    // A board is only emptied by a lock that cleared rows.
    if (st.fullClears > st.lines || s.gameFullClears > s.gameLines)
        return "more emptied boards than rows";
    // Every step of a combo is a lock that cleared rows.
    if (st.bestCombo > longestCombo(st.lines))
        return "best combo beyond the rows cleared";
    if (s.gameBestCombo > longestCombo(s.gameLines))
        return "game combo beyond the game's rows";
    if (s.bestNormal > mostPoints(st.lines, st.bestCombo, st.fullClears) ||
        s.bestMini > mostPoints(st.lines, st.bestCombo, st.fullClears))
        return "best score beyond the rows cleared";
    if (s.score > mostPoints(s.gameLines, s.gameBestCombo, s.gameFullClears))
        return "game score beyond the game's rows";

    // The current game's counters are part of the totals.
    if (s.gameLines > st.lines || s.gameQuads > st.quads || s.gameBestCombo > st.bestCombo ||
        s.gameFullClears > st.fullClears)
        return "game counters above the totals";
    if (uint64_t(st.quads) * 4 > st.lines || uint64_t(s.gameQuads) * 4 > s.gameLines)
        return "more four-row clears than rows";
    // Play time is counted on the running clock, each on its own second; a
    // game's seconds are play seconds.
    uint64_t played = uint64_t(st.normalPlaySeconds) + st.miniPlaySeconds;
    if (played > uint64_t(st.runningSeconds) + 2)
        return "more play than running time";
    if (s.gameSeconds > played)
        return "game longer than all play";
    if (!flagsAreBits(st.challengeFlags, sizeof st.challengeFlags) ||
        !flagsAreBits(st.featureFlags, sizeof st.featureFlags))
        return "challenge or feature flag other than 0 or 1";

    std::string table = tableFault(record, false, s.bestNormal);
    return table.empty() ? tableFault(record, true, s.bestMini) : table;
}

std::string faultAfter(const SaveRecord& record, const SaveRecord& stored, const std::string& storedDate,
                       const std::string& nowDate)
{
    int64_t then = 0, now = 0;
    if (!secondsOf(storedDate, then) || !secondsOf(nowDate, now))
        return "";
    int64_t passed = now > then ? now - then : 0;
    int64_t gained = int64_t(record.statistics.runningSeconds) - int64_t(stored.statistics.runningSeconds);
    return gained > passed + kClockSlackSeconds ? "more running time than has passed since the last save" : "";
}

std::string behind(const SaveRecord& record, const SaveRecord& stored)
{
    const GameStatistics& now = record.statistics;
    const GameStatistics& then = stored.statistics;
    if (now.runningSeconds <= then.runningSeconds)
        return "no running time since the stored save";
    // Play only ever counts up, unlocks and beats.
    const uint32_t counters[][2] = {
        {now.normalPlaySeconds, then.normalPlaySeconds}, {now.miniPlaySeconds, then.miniPlaySeconds},
        {now.normalGames, then.normalGames},             {now.miniGames, then.miniGames},
        {now.bestCombo, then.bestCombo},                 {now.quads, then.quads},
        {now.lines, then.lines},                         {now.fullClears, then.fullClears},
        {record.state.bestNormal, stored.state.bestNormal}, {record.state.bestMini, stored.state.bestMini},
    };
    for (const auto& pair : counters)
        if (pair[0] < pair[1])
            return "a counter below the stored save's";
    for (size_t i = 0; i < 7; ++i)
        if (now.normalBlocks[i] < then.normalBlocks[i] || now.miniBlocks[i] < then.miniBlocks[i])
            return "a counter below the stored save's";
    for (size_t i = 0; i < sizeof now.challengeFlags; ++i)
        if (now.challengeFlags[i] < then.challengeFlags[i])
            return "a challenge the stored save has done undone";
    for (size_t i = 0; i < sizeof now.featureFlags; ++i)
        if (now.featureFlags[i] < then.featureFlags[i])
            return "a feature the stored save has unlocked locked";
    // Two copies of one save both play more: the counters alone cannot tell
    // which went on from the stored one, but the tables keep its entries.
    if (!tableFollows(record, stored, false) || !tableFollows(record, stored, true))
        return "a high-score entry of the stored save gone or lower";
    return "";
}

} // namespace RecordRules

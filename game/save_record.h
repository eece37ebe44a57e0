// save_record.h -- the byte layout of the player's progress: statistics, the
// two high-score tables and the game state, as held in memory and as saved
// (1,584 bytes, little-endian), and the older 1,820-byte layout still read.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

// The blocks are copied byte for byte into and out of the record.
static_assert(std::endian::native == std::endian::little, "the save record is little-endian");

// One line of a high-score table.
struct HighScoreEntry {
    char name[32];          // NUL-terminated, at most 31 characters
    char origin;            // 'E' default entry, 'U' the player's
    uint8_t padding[3];
    uint32_t score;
};

struct GameStatistics {
    uint32_t normalPlaySeconds;
    uint32_t miniPlaySeconds;
    uint32_t runningSeconds;
    uint32_t normalBlocks[7];   // pieces locked, by kind 1..7 ("IJLOSTZ")
    uint32_t miniBlocks[7];
    uint32_t normalGames;
    uint32_t miniGames;
    uint32_t bestCombo;
    uint32_t quads;
    uint32_t lines;
    uint32_t fullClears;
    uint8_t challengeFlags[12]; // challenge n at n - 1, 1 when done
    uint8_t featureFlags[4];    // feature n at n - 1, 1 when unlocked
};

// Codes of the joystick inputs a game key can be given.
namespace JoystickControl {
constexpr uint8_t None = 0;
constexpr uint8_t FirstButton = 1;   // buttons 1..32
constexpr uint8_t LastButton = 32;
constexpr uint8_t PovUp = 33;        // 33..36: up, down, left, right
constexpr uint8_t PovRight = 36;
constexpr uint8_t FirstAxis = 37;    // 37..48: axes 4..9, low then high
constexpr uint8_t LastAxis = 48;
} // namespace JoystickControl

struct PadSettings {
    int8_t joystick;        // 0 or less: none; 1..32 a present joystick
    uint8_t controls[12];   // JoystickControl of GameKey 0..11
};

struct GameState {
    int16_t board[22][10];  // 0 empty, 1..7 the kind that left the cell
    uint8_t currentPiece[4][4];
    uint8_t nextPiece[4][4];
    int32_t currentKind;
    int32_t nextKind;
    int32_t pieceX;
    int32_t pieceY;
    uint32_t score;
    PadSettings padSettings;
    int8_t colourSet;
    char language[3];       // "fr" or "en"; empty until chosen
    char password[32];      // zero in memory; filled only inside a record
    char nickname[32];
    uint8_t padding1[3];
    uint32_t lastRequestTime;
    uint32_t saveId;
    char saveDate[14];      // YYYYMMDDhhmmss, no NUL
    uint8_t identitySet;
    uint8_t normalMode;     // 1 normal (22 rows), 0 mini (11 rows)
    uint8_t noGameToContinue;
    uint8_t padding2[3];
    uint32_t gravityElapsedMs;
    uint8_t themePack;
    uint8_t padding3[3];
    uint32_t bestNormal;
    uint32_t bestMini;
    uint32_t gameSeconds;
    uint32_t gameLines;
    uint32_t gameQuads;
    uint32_t gameBestCombo;
    uint32_t gameFullClears;
    uint32_t gameBlocks[7];
    char stateTag[7];       // "*[BV]*"; a state block without it is invalid
    uint8_t padding4;
};

// The tag that marks a valid state block, NUL included.
inline constexpr char kStateTag[7] = "*[BV]*";

// The two tables are interleaved in the record: normal i, then mini i.
struct SaveTableRow {
    HighScoreEntry normal;
    HighScoreEntry mini;
};

struct SaveRecord {
    GameStatistics statistics;
    SaveTableRow tables[10];
    GameState state;
};

// The older layout: the same first 908 bytes, then a 912-byte state block.
struct OldGameState {
    uint8_t head[492];      // GameState bytes 0..491: board to score, as they stand
    uint8_t unread1[252];
    int8_t colourSet;
    char language[3];
    char password[32];
    char nickname[32];
    uint32_t lastRequestTime;
    uint32_t saveId;
    char saveDate[14];
    uint8_t identitySet;
    uint8_t normalMode;
    uint8_t noGameToContinue;
    uint8_t unread2[3];
    uint32_t gravityElapsedMs;
    uint8_t themePack;
    uint8_t unread3[3];
    uint32_t bestNormal;
    uint32_t bestMini;
    uint32_t gameSeconds;
    uint32_t gameLines;
    uint32_t gameQuads;
    uint32_t gameBestCombo;
    uint32_t gameFullClears;
    uint32_t gameBlocks[7];
    char oldStateTag[7];    // "**BV**"
    uint8_t padding;
};

inline constexpr char kOldStateTag[7] = "**BV**";

struct OldSaveRecord {
    GameStatistics statistics;
    SaveTableRow tables[10];
    OldGameState state;
};

// The blocks of the context that are saved, in the form the record is built
// from and read into; kept apart from the engine objects of the context.
struct SaveBlocks {
    HighScoreEntry normalScores[10];
    HighScoreEntry miniScores[10];
    GameState gameState;
    GameStatistics statistics;
};

namespace Game {

// The record made of the blocks, byte for byte.
SaveRecord packSaveRecord(const SaveBlocks& blocks);
// Copies the record's blocks into blocks.
void unpackSaveRecord(const SaveRecord& record, SaveBlocks& blocks);
// The 1,584 bytes of a record.
std::string saveRecordBytes(const SaveRecord& record);
// Reads a record from its bytes; false, with record untouched, when fewer
// than 1,584 bytes are given. Bytes past the record are ignored.
bool saveRecordFromBytes(const std::string& bytes, SaveRecord& record);

} // namespace Game

// Every offset of the record and its blocks, as the file and the web service
// know them.
static_assert(sizeof(HighScoreEntry) == 40);
static_assert(offsetof(HighScoreEntry, origin) == 32);
static_assert(offsetof(HighScoreEntry, score) == 36);

static_assert(sizeof(GameStatistics) == 108);
static_assert(offsetof(GameStatistics, normalPlaySeconds) == 0);
static_assert(offsetof(GameStatistics, miniPlaySeconds) == 4);
static_assert(offsetof(GameStatistics, runningSeconds) == 8);
static_assert(offsetof(GameStatistics, normalBlocks) == 12);
static_assert(offsetof(GameStatistics, miniBlocks) == 40);
static_assert(offsetof(GameStatistics, normalGames) == 68);
static_assert(offsetof(GameStatistics, miniGames) == 72);
static_assert(offsetof(GameStatistics, bestCombo) == 76);
static_assert(offsetof(GameStatistics, quads) == 80);
static_assert(offsetof(GameStatistics, lines) == 84);
static_assert(offsetof(GameStatistics, fullClears) == 88);
static_assert(offsetof(GameStatistics, challengeFlags) == 92);
static_assert(offsetof(GameStatistics, featureFlags) == 104);

static_assert(sizeof(PadSettings) == 13);

static_assert(sizeof(GameState) == 676);
static_assert(offsetof(GameState, board) == 0);
static_assert(offsetof(GameState, currentPiece) == 440);
static_assert(offsetof(GameState, nextPiece) == 456);
static_assert(offsetof(GameState, currentKind) == 472);
static_assert(offsetof(GameState, nextKind) == 476);
static_assert(offsetof(GameState, pieceX) == 480);
static_assert(offsetof(GameState, pieceY) == 484);
static_assert(offsetof(GameState, score) == 488);
static_assert(offsetof(GameState, padSettings) == 492);
static_assert(offsetof(GameState, colourSet) == 505);
static_assert(offsetof(GameState, language) == 506);
static_assert(offsetof(GameState, password) == 509);
static_assert(offsetof(GameState, nickname) == 541);
static_assert(offsetof(GameState, lastRequestTime) == 576);
static_assert(offsetof(GameState, saveId) == 580);
static_assert(offsetof(GameState, saveDate) == 584);
static_assert(offsetof(GameState, identitySet) == 598);
static_assert(offsetof(GameState, normalMode) == 599);
static_assert(offsetof(GameState, noGameToContinue) == 600);
static_assert(offsetof(GameState, gravityElapsedMs) == 604);
static_assert(offsetof(GameState, themePack) == 608);
static_assert(offsetof(GameState, bestNormal) == 612);
static_assert(offsetof(GameState, bestMini) == 616);
static_assert(offsetof(GameState, gameSeconds) == 620);
static_assert(offsetof(GameState, gameLines) == 624);
static_assert(offsetof(GameState, gameQuads) == 628);
static_assert(offsetof(GameState, gameBestCombo) == 632);
static_assert(offsetof(GameState, gameFullClears) == 636);
static_assert(offsetof(GameState, gameBlocks) == 640);
static_assert(offsetof(GameState, stateTag) == 668);

static_assert(sizeof(SaveRecord) == 1584);
static_assert(offsetof(SaveRecord, statistics) == 0);
static_assert(offsetof(SaveRecord, tables) == 108);
static_assert(offsetof(SaveRecord, tables) + offsetof(SaveTableRow, mini) == 148);
static_assert(offsetof(SaveRecord, tables) + 9 * sizeof(SaveTableRow) + offsetof(SaveTableRow, mini) == 868);
static_assert(offsetof(SaveRecord, state) == 908);

static_assert(sizeof(OldGameState) == 912);
static_assert(offsetof(OldGameState, colourSet) == 744);
static_assert(offsetof(OldGameState, language) == 745);
static_assert(offsetof(OldGameState, password) == 748);
static_assert(offsetof(OldGameState, nickname) == 780);
static_assert(offsetof(OldGameState, lastRequestTime) == 812);
static_assert(offsetof(OldGameState, saveId) == 816);
static_assert(offsetof(OldGameState, saveDate) == 820);
static_assert(offsetof(OldGameState, identitySet) == 834);
static_assert(offsetof(OldGameState, normalMode) == 835);
static_assert(offsetof(OldGameState, noGameToContinue) == 836);
static_assert(offsetof(OldGameState, gravityElapsedMs) == 840);
static_assert(offsetof(OldGameState, themePack) == 844);
static_assert(offsetof(OldGameState, bestNormal) == 848);
static_assert(offsetof(OldGameState, gameFullClears) == 872);
static_assert(offsetof(OldGameState, gameBlocks) == 876);
static_assert(offsetof(OldGameState, oldStateTag) == 904);
static_assert(sizeof(OldSaveRecord) == 1820);
static_assert(offsetof(OldSaveRecord, state) + offsetof(OldGameState, oldStateTag) == 1812);

// The save record: where each field lands in the 1,584 bytes, and a
// byte-exact trip through the context's blocks.
#include "game/context.h"
#include "game/save_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

namespace {

// Reads four bytes from offset as a little-endian unsigned value: the loop starts at the highest
// byte and shifts each earlier one in below it, so the bytes 44 33 22 11 give 0x11223344. The
// caller must leave four bytes after offset.
uint32_t readU32(const std::string& bytes, size_t offset)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(bytes[offset + i]);
    return v;
}

// Each case writes one field of the blocks and finds it, little-endian, at
// its offset in the record.
TEST(SaveRecord, FieldsLandAtTheirOffsets)
{
    // Offsets follow the record's layout: statistics from 0, then score entries of 40 bytes from
    // 108, a normal and a mini entry per rank (normal 1 at 108 + 80, mini 9 at 108 + 9 * 80 + 40 =
    // 868) with the score 36 bytes in, then the game state from 908. Board cells take two bytes,
    // so board[21][8] lies 21 * 20 + 8 * 2 = 436 bytes into the state.
    struct Case { const char* name; size_t offset; std::function<void(SaveBlocks&, uint32_t)> set; } cases[] = {
        {"normalPlaySeconds", 0, [](SaveBlocks& b, uint32_t v) { b.statistics.normalPlaySeconds = v; }},
        {"runningSeconds", 8, [](SaveBlocks& b, uint32_t v) { b.statistics.runningSeconds = v; }},
        {"normalBlocks[6]", 36, [](SaveBlocks& b, uint32_t v) { b.statistics.normalBlocks[6] = v; }},
        {"miniBlocks[0]", 40, [](SaveBlocks& b, uint32_t v) { b.statistics.miniBlocks[0] = v; }},
        {"fullClears", 88, [](SaveBlocks& b, uint32_t v) { b.statistics.fullClears = v; }},
        {"challengeFlags", 92, [](SaveBlocks& b, uint32_t v) { std::memcpy(b.statistics.challengeFlags, &v, 4); }},
        {"featureFlags", 104, [](SaveBlocks& b, uint32_t v) { std::memcpy(b.statistics.featureFlags, &v, 4); }},
        {"normal 0 score", 108 + 36, [](SaveBlocks& b, uint32_t v) { b.normalScores[0].score = v; }},
        {"mini 0 score", 148 + 36, [](SaveBlocks& b, uint32_t v) { b.miniScores[0].score = v; }},
        {"normal 1 score", 188 + 36, [](SaveBlocks& b, uint32_t v) { b.normalScores[1].score = v; }},
        {"mini 9 score", 868 + 36, [](SaveBlocks& b, uint32_t v) { b.miniScores[9].score = v; }},
        {"board[0][0..1]", 908, [](SaveBlocks& b, uint32_t v) { std::memcpy(b.gameState.board, &v, 4); }},
        {"board[21][8..9]", 908 + 436, [](SaveBlocks& b, uint32_t v) { std::memcpy(&b.gameState.board[21][8], &v, 4); }},
        {"currentKind", 908 + 472, [](SaveBlocks& b, uint32_t v) { b.gameState.currentKind = int32_t(v); }},
        {"pieceY", 908 + 484, [](SaveBlocks& b, uint32_t v) { b.gameState.pieceY = int32_t(v); }},
        {"score", 908 + 488, [](SaveBlocks& b, uint32_t v) { b.gameState.score = v; }},
        {"lastRequestTime", 908 + 576, [](SaveBlocks& b, uint32_t v) { b.gameState.lastRequestTime = v; }},
        {"saveId", 908 + 580, [](SaveBlocks& b, uint32_t v) { b.gameState.saveId = v; }},
        {"gravityElapsedMs", 908 + 604, [](SaveBlocks& b, uint32_t v) { b.gameState.gravityElapsedMs = v; }},
        {"bestMini", 908 + 616, [](SaveBlocks& b, uint32_t v) { b.gameState.bestMini = v; }},
        {"gameBlocks[6]", 908 + 664, [](SaveBlocks& b, uint32_t v) { b.gameState.gameBlocks[6] = v; }},
    };
    for (const Case& c : cases) {
        SaveBlocks blocks{};
        // Each of the four bytes of 0x11223344 differs, so a field found at a wrong offset or in
        // the other byte order fails the check.
        c.set(blocks, 0x11223344u);
        const std::string bytes = Game::saveRecordBytes(Game::packSaveRecord(blocks));
        // 1584 is the 908 bytes before the game state plus its 676.
        ASSERT_EQ(bytes.size(), 1584u);
        EXPECT_EQ(readU32(bytes, c.offset), 0x11223344u) << c.name;
        EXPECT_EQ(uint8_t(bytes[c.offset]), 0x44) << c.name << ": little-endian";
    }
}

TEST(SaveRecord, SingleByteFieldsAndTexts)
{
    SaveBlocks b{};
    GameState& s = b.gameState;
    // A joystick of -1 must come out as the single byte 0xFF at 492; controls[11] at 504 puts
    // controls[0] at 493, one byte per control.
    s.padSettings.joystick = -1;
    s.padSettings.controls[11] = 48;
    s.colourSet = 2;
    std::strcpy(s.language, "fr");
    std::strcpy(s.nickname, "Player");
    // The date is 14 characters with no terminator, so it is copied and compared by length.
    std::memcpy(s.saveDate, "20261212143000", 14);
    s.identitySet = 1;
    s.normalMode = 1;
    s.noGameToContinue = 1;
    s.themePack = 10;
    std::memcpy(s.stateTag, kStateTag, 7);
    std::strcpy(b.normalScores[3].name, "Brovak");
    b.normalScores[3].origin = 'U';
    const std::string r = Game::saveRecordBytes(Game::packSaveRecord(b));
    const size_t g = 908;
    EXPECT_EQ(uint8_t(r[g + 492]), 0xFF);
    EXPECT_EQ(r[g + 504], 48);
    EXPECT_EQ(r[g + 505], 2);
    EXPECT_EQ(r.substr(g + 506, 3), std::string("fr\0", 3));
    EXPECT_EQ(r.substr(g + 541, 7), std::string("Player\0", 7));
    EXPECT_EQ(r.substr(g + 584, 14), "20261212143000");
    EXPECT_EQ(r[g + 598], 1);
    EXPECT_EQ(r[g + 599], 1);
    EXPECT_EQ(r[g + 600], 1);
    EXPECT_EQ(r[g + 608], 10);
    EXPECT_EQ(r.substr(g + 668, 7), std::string("*[BV]*\0", 7));
    // Rank 3's normal entry begins at 108 + 3 * 80 with its name; the origin byte sits 32 bytes
    // in.
    EXPECT_EQ(r.substr(108 + 3 * 80, 7), std::string("Brovak\0", 7));
    EXPECT_EQ(r[108 + 3 * 80 + 32], 'U');
}

// Every byte of a filled record, padding included, survives the trip into
// the context's blocks and back.
TEST(SaveRecord, FilledRecordRoundTripsByteForByte)
{
    // A fixed seed gives the same bytes on each run, so a failure repeats, and most bytes are
    // non-zero, so a byte the trip drops or rewrites shows.
    std::mt19937 gen(20261212);
    std::string original(1584, '\0');
    for (char& ch : original)
        ch = char(gen());
    SaveRecord record;
    ASSERT_TRUE(Game::saveRecordFromBytes(original, record));
    GameContext ctx;
    Game::unpackSaveRecord(record, ctx);
    // These compare the context's own memory with the record, so its score entries and game state
    // must keep the record's byte layout.
    EXPECT_EQ(std::memcmp(&ctx.normalScores[1], original.data() + 188, 40), 0);
    EXPECT_EQ(std::memcmp(&ctx.gameState, original.data() + 908, 676), 0);
    EXPECT_EQ(Game::saveRecordBytes(Game::packSaveRecord(ctx)), original);
}

TEST(SaveRecord, ShortInputIsRefused)
{
    SaveRecord record{};
    record.state.score = 7;
    // One byte short is refused and leaves the record as it was; a longer input is taken, and its
    // zero bytes overwrite the score.
    EXPECT_FALSE(Game::saveRecordFromBytes(std::string(1583, 'x'), record));
    EXPECT_EQ(record.state.score, 7u);
    EXPECT_TRUE(Game::saveRecordFromBytes(std::string(1820, '\0'), record));
    EXPECT_EQ(record.state.score, 0u);
}

TEST(GameContext, StartsOnThePreloadWithAnEmptyBoard)
{
    GameContext ctx;
    EXPECT_EQ(ctx.screen, GameScreen::PreloadStart);
    EXPECT_EQ(ctx.playState, PlayState::Spawn);
    EXPECT_EQ(ctx.menuCursor, 0);
    EXPECT_TRUE(ctx.musicOn);
    EXPECT_TRUE(ctx.soundsOn);
    EXPECT_FALSE(ctx.testMode);
    EXPECT_FALSE(ctx.freezeUnlocked);
    EXPECT_EQ(ctx.gameState.gravityElapsedMs, 0u);
    for (const auto& row : ctx.gameState.board)
        for (int16_t cell : row)
            EXPECT_EQ(cell, 0);
    // Game::context() hands back the same object on each call.
    EXPECT_EQ(&Game::context(), &Game::context());
}

} // namespace

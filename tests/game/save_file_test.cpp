// "save.bin" on real files: defaults on a first start and for every kind of
// damaged file, the round trip, the older layout, the joystick and password
// fields, the URL-safe form, the damaged file kept aside (or held where it
// cannot be), and a file unread for want of memory left alone. Failed writes
// are save_write_test.cpp's.
#include "engine/core/app.h"
#include "engine/core/strings.h"
#include "engine/data/cipher.h"
#include "game/finish.h"
#include "game/game_key.h"
#include "game/high_scores.h"
#include "game/save_file.h"
#include "game/texts.h"
#include "game_fixture.h"
#include "tests/memory_short.h"

#include "read_only_folder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

using GameTest::ChildRun;
using GameTest::runWithoutWriteAccess;

namespace {

// Fixture on GameTest::GameFixture, which gives each test ctx and saveDir; its helpers build,
// encipher and read back save records, so a test can compare the file on disk with the context in
// memory.
class SaveFile : public GameTest::GameFixture {
protected:
    // The path comes from Game::saveFilePath, so the tests follow wherever the game puts its file
    // rather than naming a folder of their own.
    std::string path() const { return Game::saveFilePath(); }

    // Enciphers with the game's own key, so bytes a test writes are read by loadSaveFile as the
    // game's own would be; a failed call is recorded by EXPECT_TRUE, and out is returned as it
    // stands.
    static std::string encipher(const std::string& plain)
    {
        std::string out;
        EXPECT_TRUE(Cipher::encrypt(plain, Game::gameKey(), out));
        return out;
    }
    // The inverse of encipher; fileRecord uses it to read back what the game wrote.
    static std::string decipher(const std::string& text)
    {
        std::string out;
        EXPECT_TRUE(Cipher::decrypt(text, Game::gameKey(), out));
        return out;
    }

    // The plain record of the file as it stands.
    SaveRecord fileRecord() const
    {
        // Zero-initialised, so a failed parse leaves a record of zeros for the caller's
        // comparisons.
        SaveRecord record{};
        // Read, decipher, parse, in that order; a failed parse fails the test through EXPECT_TRUE.
        EXPECT_TRUE(Game::saveRecordFromBytes(decipher(TempDir::read(path())), record));
        return record;
    }

    // A valid record with some of everything, and two entries of the player
    // under an old name.
    SaveRecord sampleRecord() const
    {
        // resetSave then packSaveRecord gives the same defaults a first start writes; the lines
        // below change them.
        auto c = std::make_unique<GameContext>();
        Game::resetSave(*c);
        SaveRecord r = Game::packSaveRecord(*c);
        r.statistics.lines = 345;
        r.statistics.challengeFlags[5] = 1;
        // This cell is read back after loading (the round trip, the older layout) to show the
        // board went through.
        r.state.board[21][0] = 3;
        r.state.score = 777;
        r.state.themePack = 2;
        std::strcpy(r.state.language, "fr");
        std::strcpy(r.state.nickname, "Ada");
        r.state.identitySet = 1;
        // 0 means a game waits to be continued, the opposite of the default 1 that expectDefaults
        // checks.
        r.state.noGameToContinue = 0;
        r.state.bestNormal = 30000;
        // The tables as the player's two scores left them: 30000 at the top
        // of the normal table, 9500 second in the mini one.
        HighScoreEntry mine{};
        std::strcpy(mine.name, "Old name");
        // 'U' marks the player's own entry; the default entries are 'E'.
        mine.origin = 'U';
        // Shifts the normal table down by one and drops its tenth entry, so index 0 is free for
        // 30000: entry 0 moves to 1, entry 8 to 9.
        for (int i = 9; i > 0; --i)
            r.tables[i].normal = r.tables[i - 1].normal;
        mine.score = 30000;
        r.tables[0].normal = mine;
        // The same shift for the mini table from index 1, so entry 0 stays and 9500 lands second,
        // under the default top of 10000.
        for (int i = 9; i > 1; --i)
            r.tables[i].mini = r.tables[i - 1].mini;
        mine.score = 9500;
        r.tables[1].mini = mine;
        r.state.bestMini = 9500;
        // The flag's index is the feature's value less one.
        r.statistics.featureFlags[valueOf(Feature::Mini) - 1] = 1;  // earned by the two entries
        return r;
    }

    // The defaults every fallback must give: state tag, modes, no language, the default nickname
    // cut to 31 characters, and tables where normal entry i scores 20000 - 2000*i (20000 down to
    // 2000) and mini 10000 - 1000*i (10000 down to 1000).
    void expectDefaults() const
    {
        const GameState& s = ctx->gameState;
        EXPECT_EQ(std::memcmp(s.stateTag, kStateTag, 7), 0);
        EXPECT_EQ(s.normalMode, 1);
        EXPECT_EQ(s.noGameToContinue, 1);
        EXPECT_EQ(s.identitySet, 0);
        EXPECT_EQ(s.language[0], '\0');
        EXPECT_EQ(std::string(s.nickname), Game::text(*ctx, "defName").substr(0, 31));
        EXPECT_EQ(ctx->statistics.lines, 0u);
        for (int i = 0; i < 10; ++i) {
            EXPECT_STREQ(ctx->normalScores[i].name, "Brovak");
            EXPECT_EQ(ctx->normalScores[i].origin, 'E');
            EXPECT_EQ(ctx->normalScores[i].score, 20000u - 2000u * i);
            EXPECT_EQ(ctx->miniScores[i].score, 10000u - 1000u * i);
        }
    }
};

TEST_F(SaveFile, FirstStartWritesTheDefaults)
{
    // The fixture starts with no save file, so this is the first-start path.
    ASSERT_FALSE(TempDir::exists(path()));
    Game::loadSaveFile(*ctx);
    expectDefaults();
    // A fresh file of defaults is 1588 bytes, the size every later rewrite is checked against.
    ASSERT_EQ(TempDir::read(path()).size(), 1588u);
    EXPECT_EQ(std::memcmp(fileRecord().state.stateTag, kStateTag, 7), 0);
}

TEST_F(SaveFile, DamagedOrForeignFilesGiveTheDefaultsWrittenOverThem)
{
    // Built from a valid record, so only the damage named here makes it invalid.
    std::string cut = encipher(Game::saveRecordBytes(sampleRecord()));
    cut.resize(cut.size() - 16);     // one block short of its stated length
    SaveRecord noTag = sampleRecord();
    noTag.state.stateTag[1] = '(';
    // The decipher reads the stated length and passes over bytes after it, so
    // only the size rule refuses this one.
    std::string tooLarge = encipher(Game::saveRecordBytes(sampleRecord()));
    // 4000 bytes, one more than the 3999 the round-trip test shows still loads.
    tooLarge.resize(4000, 'x');
    struct Case {
        std::string bytes;
        const char* what;
    } cases[] = {
        {"", "empty file"},
        {std::string(4000, 'x'), "4,000 bytes"},
        {tooLarge, "valid record in a file of 4,000 bytes"},
        {"abcd", "no cipher blocks"},
        {std::string("\xff\xff\xff\x7f", 4) + std::string(32, 'q'), "length beyond the file"},
        {cut, "cut file"},
        {std::string(1588, '\x5a'), "foreign bytes"},
        {encipher(std::string(1000, '\0')), "short record"},
        {encipher(Game::saveRecordBytes(noTag)), "state block without its tag"},
    };
    // Each case writes the bytes, sets a marker score, and expects the defaults, a rewritten
    // 1588-byte file and the exact damaged bytes copied to save.bin.bad.
    for (const Case& c : cases) {
        TempDir::write(path(), c.bytes);
        // A load that left the context alone would keep 99 and fail the score check.
        ctx->gameState.score = 99;
        Game::loadSaveFile(*ctx);
        expectDefaults();
        EXPECT_EQ(ctx->gameState.score, 0u) << c.what;
        EXPECT_EQ(TempDir::read(path()).size(), 1588u) << c.what;
        EXPECT_EQ(TempDir::read(path() + ".bad"), c.bytes) << c.what << ": the damaged file is kept";
    }
}

TEST_F(SaveFile, DamagedFileIsKeptOnceAndTheLogSaysSo)
{
    // The log sits in the save folder and is created only when there is something to report.
    const std::string log = saveDir.file("log.txt");
    Game::loadSaveFile(*ctx);  // no file: nothing to keep
    EXPECT_FALSE(TempDir::exists(path() + ".bad"));
    EXPECT_FALSE(TempDir::exists(log));

    // save.bin.bad is replaced, not numbered, so it holds only the latest damage, while the log
    // gets one line for each.
    for (const char* damage : {"first damage", "second damage"}) {
        TempDir::write(path(), damage);
        Game::loadSaveFile(*ctx);
        EXPECT_EQ(TempDir::read(path() + ".bad"), damage) << "one copy, the latest";
        EXPECT_EQ(TempDir::read(path()).size(), 1588u);
    }
    const std::string text = TempDir::read(log);
    // Two lines, one per kept file; the valid load below must add none.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_NE(text.find("save.bin.bad"), std::string::npos) << text;

    // A valid file is read, not kept.
    std::filesystem::remove(path() + ".bad");
    // The file is now the defaults just rewritten, so it is valid: nothing is kept and the log
    // stays as it was.
    Game::loadSaveFile(*ctx);
    EXPECT_FALSE(TempDir::exists(path() + ".bad"));
    EXPECT_EQ(TempDir::read(log), text);
}

// A damaged file that cannot be kept aside is never written over: the game
// runs on the defaults in memory, no save of the run touches the file, and
// the log says why (on the standard output where "log.txt" cannot be
// opened or written).
TEST_F(SaveFile, DamagedFileThatCannotBeKeptAsideStaysWhereItIs)
{
    namespace fs = std::filesystem;
    const std::string bad = path() + ".bad";
    const std::string logFile = saveDir.file("log.txt");
    // Each case puts a folder where save.bin.bad would go; the last two also block log.txt, as a
    // folder or as a link to /dev/full, where writes fail for want of space.
    struct Case {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        {"\"save.bin.bad\" a folder with a file in it",
         [&] { TempDir::write((fs::create_directory(bad), bad + "/older"), "older"); }},
        {"\"save.bin.bad\" an empty folder", [&] { fs::create_directory(bad); }},
        {"\"save.bin.bad\" and \"log.txt\" folders", [&] { fs::create_directory(bad), fs::create_directory(logFile); }},
        {"\"save.bin.bad\" a folder and \"log.txt\" on a full disk",
         [&] { fs::create_directory(bad), fs::create_symlink("/dev/full", logFile); }},
    };
    // Each round starts from a clean folder so that one case's leftovers do not decide the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all, since earlier rounds leave folders and a symlink behind.
        for (const std::string& name : {path(), bad, logFile})
            fs::remove_all(name);
        TempDir::write(path(), "damaged");
        c.prepare();
        ctx->gameState.score = 99;
        // Captured, because the log line falls back to stdout when log.txt cannot take it.
        testing::internal::CaptureStdout();
        Game::loadSaveFile(*ctx);
        const std::string printed = testing::internal::GetCapturedStdout();
        expectDefaults();
        EXPECT_EQ(ctx->gameState.score, 0u);
        // Every save of the run, the one at exit included.
        Game::writeSave(*ctx);
        // 50000 beats every default entry, giving the run a change worth saving.
        Game::insertHighScore(*ctx, 50000, true);
        // The save at exit: it must neither touch the file nor make the app quit.
        Game::finishAndSave(*ctx);
        EXPECT_FALSE(App::quitting()) << "the game runs on";

        // EXPECT_TRUE with == so that a failure prints "written over" rather than the file's
        // bytes.
        EXPECT_TRUE(TempDir::read(path()) == "damaged") << "written over";
        // Not even a temporary save.bin.new may be begun.
        EXPECT_FALSE(fs::exists(path() + ".new"));
        // The line lands in log.txt or on stdout depending on the case, so both are joined before
        // counting.
        const std::string log = (fs::is_regular_file(logFile) ? TempDir::read(logFile) : "") + printed;
        // One line in all: the later saves do not report the refusal again.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("cannot be kept"), std::string::npos) << log;
        EXPECT_NE(log.find("Is a directory"), std::string::npos) << log;
        // Only the first case has this file, and it must come through unchanged.
        if (fs::exists(bad + "/older")) {
            EXPECT_EQ(TempDir::read(bad + "/older"), "older");
        }
    }

    // A folder the game cannot write, as a player (not root) meets it.
    for (const std::string& name : {path(), bad, logFile})
        fs::remove_all(name);
    // The same damage, now blocked by the folder's permissions instead of a folder in the way.
    TempDir::write(path(), "damaged");
    // saveDir.file("") is the save folder itself. The body runs in a forked child, so its changes
    // to ctx stay there; only the exit code and the printed text come back.
    const ChildRun run = runWithoutWriteAccess(saveDir.file(""), [&] {
        Game::loadSaveFile(*ctx);
        Game::writeSave(*ctx);
        Game::finishAndSave(*ctx);
        // 0 when the state tag is valid and no quit was asked for, 1 otherwise.
        return ctx->gameState.stateTag[0] == kStateTag[0] && !App::quitting() ? 0 : 1;
    });
    ASSERT_EQ(run.status, 0) << run.printed;
    EXPECT_TRUE(TempDir::read(path()) == "damaged") << "written over";
    // Nothing could be created in the folder, so no save.bin.bad exists at all.
    EXPECT_FALSE(fs::exists(bad));
    EXPECT_EQ(std::count(run.printed.begin(), run.printed.end(), '\n'), 1) << run.printed;
    EXPECT_NE(run.printed.find("cannot be kept"), std::string::npos) << run.printed;
    // The line carries the system's reason: Permission denied here, Is a directory in the cases
    // above.
    EXPECT_NE(run.printed.find("Permission denied"), std::string::npos) << run.printed;
}

// What counts as progress, which an answer of the service may never drop:
// whatever play leaves; not the running time nor the settings.
TEST_F(SaveFile, ProgressIsWhatPlayLeaves)
{
    // Each case starts from resetSave, changes one group of fields and says whether
    // saveHasProgress must see it.
    struct Case {
        const char* what;
        std::function<void(GameContext&)> change;
        bool progress;
    } cases[] = {
        {"defaults", [](GameContext&) {}, false},
        {"running time, language, pad, nickname",
         [](GameContext& c) {
             c.statistics.runningSeconds = 900;
             std::strcpy(c.gameState.language, "fr");
             c.gameState.padSettings.joystick = 1;
             std::strcpy(c.gameState.nickname, "Ada");
             c.gameState.lastRequestTime = 40;
         },
         false},
        {"a normal game", [](GameContext& c) { c.statistics.normalGames = 1; }, true},
        {"a mini game", [](GameContext& c) { c.statistics.miniGames = 1; }, true},
        {"play time", [](GameContext& c) { c.statistics.miniPlaySeconds = 3; }, true},
        {"a locked piece", [](GameContext& c) { c.statistics.normalBlocks[6] = 1; }, true},
        {"a feature", [](GameContext& c) { c.statistics.featureFlags[3] = 1; }, true},
        {"a challenge", [](GameContext& c) { c.statistics.challengeFlags[11] = 1; }, true},
        {"a best score", [](GameContext& c) { c.gameState.bestMini = 10; }, true},
        {"a score", [](GameContext& c) { c.gameState.score = 10; }, true},
        {"a game to continue", [](GameContext& c) { c.gameState.noGameToContinue = 0; }, true},
        {"the player's table entry", [](GameContext& c) { c.miniScores[9].origin = 'U'; }, true},
    };
    for (const Case& c : cases) {
        Game::resetSave(*ctx);
        c.change(*ctx);
        EXPECT_EQ(Game::saveHasProgress(*ctx), c.progress) << c.what;
    }
}

TEST_F(SaveFile, SaveUnreadForWantOfMemoryIsNeverWrittenOver)
{
    // normalGames 77 marks this file, so the reload at the end can tell it was read whole.
    SaveRecord record = sampleRecord();
    record.statistics.normalGames = 77;
    const std::string bytes = encipher(Game::saveRecordBytes(record));
    TempDir::write(path(), bytes);
    {
        // A limit of 0 bytes, so the load cannot hold the file; the block ends the limit before
        // the saves below.
        MemoryShort noMemory(0);
        Game::loadSaveFile(*ctx);
    }
    // A file that could not be read asks the app to quit instead of taking it for damaged and
    // keeping it aside.
    EXPECT_TRUE(App::quitting());
    // Every save of the run, the one at exit included, leaves the file alone.
    Game::writeSave(*ctx);
    Game::insertHighScore(*ctx, 50000, true);
    Game::finishAndSave(*ctx);
    EXPECT_TRUE(TempDir::read(path()) == bytes) << "the file was written over";
    EXPECT_FALSE(TempDir::exists(path() + ".bad"));
    // Clears the quit so that the reload below and later tests run normally.
    App::clearQuit();

    // With memory back, the next start reads it whole.
    Game::loadSaveFile(*ctx);
    // 77 and 30000 show the load saw the original file, untouched by the saves.
    EXPECT_EQ(ctx->statistics.normalGames, 77u);
    EXPECT_EQ(ctx->gameState.bestNormal, 30000u);
}

TEST_F(SaveFile, ValidFileRoundTripsAndPlayerEntriesTakeTheNickname)
{
    const SaveRecord written = sampleRecord();
    // Bytes past the stated length are passed over up to the largest file.
    std::string largest = encipher(Game::saveRecordBytes(written));
    // 3999 bytes, one under the 4000 refused among the damaged cases; the bytes past the stated
    // length are ignored.
    largest.resize(3999, 'x');
    TempDir::write(path(), largest);
    Game::loadSaveFile(*ctx);

    EXPECT_EQ(ctx->gameState.score, 777u);
    EXPECT_EQ(ctx->gameState.board[21][0], 3);
    EXPECT_EQ(ctx->statistics.lines, 345u);
    EXPECT_STREQ(ctx->gameState.language, "fr");
    // The sample's two "Old name" entries come back under the nickname Ada.
    EXPECT_STREQ(ctx->normalScores[0].name, "Ada");
    EXPECT_EQ(ctx->normalScores[0].origin, 'U');
    EXPECT_STREQ(ctx->miniScores[1].name, "Ada");
    EXPECT_EQ(ctx->miniScores[1].score, 9500u);

    // The rebuild rewrote the file with the new names; otherwise it is the same.
    SaveRecord expected = written;
    // The expected record is the sample with those two names changed and nothing else.
    std::strcpy(expected.tables[0].normal.name, "Ada");
    std::strcpy(expected.tables[1].mini.name, "Ada");
    Game::writeSave(*ctx);
    const SaveRecord again = fileRecord();
    // Statistics and state are compared as whole blocks; table entries field by field, names with
    // STREQ, so bytes after a name's NUL do not count.
    EXPECT_EQ(std::memcmp(&again.statistics, &expected.statistics, sizeof expected.statistics), 0);
    for (int i = 0; i < 10; ++i) {
        // Pointers to members let one loop body check both columns of each row.
        for (auto member : {&SaveTableRow::normal, &SaveTableRow::mini}) {
            const HighScoreEntry& a = again.tables[i].*member;
            const HighScoreEntry& b = expected.tables[i].*member;
            EXPECT_STREQ(a.name, b.name);
            EXPECT_EQ(a.origin, b.origin);
            EXPECT_EQ(a.score, b.score);
        }
    }
    EXPECT_EQ(std::memcmp(&again.state, &expected.state, sizeof expected.state), 0);
}

TEST_F(SaveFile, OlderLayoutIsConvertedInMemoryAndSavedInTheNewOne)
{
    const SaveRecord current = sampleRecord();
    // An older-layout record: the bytes before the state are copied as they are, then the head of
    // the state, then each older field is set.
    OldSaveRecord old{};
    std::memcpy(&old, &current, offsetof(SaveRecord, state));
    std::memcpy(old.state.head, &current.state, sizeof old.state.head);
    // Filled with a marker byte; no check below reads it back.
    std::memset(old.state.unread1, 0x77, sizeof old.state.unread1);
    old.state.colourSet = 2;
    std::strcpy(old.state.language, "en");
    std::strcpy(old.state.password, "secret");
    std::strcpy(old.state.nickname, "Grace");
    old.state.lastRequestTime = 1234;
    old.state.saveId = 42;
    std::memcpy(old.state.saveDate, "20240102030405", 14);
    old.state.identitySet = 1;
    old.state.normalMode = 1;
    old.state.gravityElapsedMs = 321;
    old.state.themePack = 3;
    old.state.bestNormal = 30000;
    old.state.bestMini = 9500;
    old.state.gameLines = 17;
    old.state.gameBlocks[6] = 9;
    // The old tag sits at the end of the older state, where the current tag is absent.
    std::memcpy(old.state.oldStateTag, kOldStateTag, 7);
    const std::string oldFile = encipher(std::string(reinterpret_cast<const char*>(&old), sizeof old));
    // 1828 bytes enciphered against 1588 for the current layout; asserting it makes sure the older
    // path is the one run.
    ASSERT_EQ(oldFile.size(), 1828u);
    TempDir::write(path(), oldFile);
    // Empties the vault, so "secret" below can only come from the file.
    Game::passwordVault("", true);
    // Set beforehand; the older layout has no pads, so the load must bring it to 0.
    ctx->gameState.padSettings.joystick = 4;

    Game::loadSaveFile(*ctx);
    const GameState& s = ctx->gameState;
    EXPECT_EQ(s.board[21][0], 3);
    EXPECT_EQ(s.score, 777u);
    EXPECT_EQ(s.colourSet, 2);
    EXPECT_STREQ(s.language, "en");
    EXPECT_STREQ(s.nickname, "Grace");
    EXPECT_EQ(s.lastRequestTime, 1234u);
    EXPECT_EQ(s.saveId, 42u);
    EXPECT_EQ(std::string(s.saveDate, 14), "20240102030405");
    EXPECT_EQ(s.identitySet, 1);
    EXPECT_EQ(s.gravityElapsedMs, 321u);
    EXPECT_EQ(s.themePack, 3);
    EXPECT_EQ(s.gameLines, 17u);
    EXPECT_EQ(s.gameBlocks[6], 9u);
    EXPECT_EQ(ctx->statistics.lines, 345u);
    EXPECT_EQ(s.padSettings.joystick, 0);   // the older layout had no pads
    // The password moves to the vault and the field in memory is left empty.
    EXPECT_EQ(Game::password(), "secret");
    EXPECT_EQ(s.password[0], '\0');

    // The player entries made the load save again, now in the current layout.
    EXPECT_EQ(TempDir::read(path()).size(), 1588u);
    EXPECT_STREQ(fileRecord().state.nickname, "Grace");
    EXPECT_STREQ(fileRecord().state.password, "secret");
}

TEST_F(SaveFile, RecordShorterThanTheOlderLayoutIsNeverTakenForIt)
{
    std::string plain = Game::saveRecordBytes(sampleRecord());
    // A current record padded to 1819 bytes with the old tag in its last 7 (1812 + 7 = 1819); it
    // must still load as current, keeping score 777 and nickname Ada.
    plain.resize(1819, '\0');
    std::memcpy(&plain[1812], kOldStateTag, 7);
    TempDir::write(path(), encipher(plain));
    Game::loadSaveFile(*ctx);
    EXPECT_EQ(ctx->gameState.score, 777u);
    EXPECT_STREQ(ctx->gameState.nickname, "Ada");
}

TEST_F(SaveFile, JoystickNumberSelectsOrClearsThePadSettings)
{
    // -3 and 0 both clear the pad settings and select no joystick; 5 keeps the controls and
    // selects joystick 5.
    for (int8_t number : {int8_t(-3), int8_t(0), int8_t(5)}) {
        SaveRecord r = sampleRecord();
        r.state.padSettings.joystick = number;
        // Every control set to 7, so a cleared setting (0) is told apart from a kept one.
        std::memset(r.state.padSettings.controls, 7, sizeof r.state.padSettings.controls);
        TempDir::write(path(), encipher(Game::saveRecordBytes(r)));
        // Deselected before each load, so a selected number can only come from the file.
        ctx->joystick.select(0);
        Game::loadSaveFile(*ctx);
        const PadSettings& pad = ctx->gameState.padSettings;
        if (number <= 0) {
            EXPECT_EQ(pad.joystick, 0) << int(number);
            EXPECT_EQ(pad.controls[11], 0) << int(number);
            EXPECT_EQ(ctx->joystick.selected(), 0);
        } else {
            EXPECT_EQ(pad.controls[11], 7);
            EXPECT_EQ(ctx->joystick.selected(), number);
        }
    }
}

TEST_F(SaveFile, PasswordTravelsOnlyInsideTheRecord)
{
    SaveRecord r = sampleRecord();
    // The loaded password goes to the vault and the field in memory stays empty; writeSave takes
    // it back from the vault, so the file gets "changed".
    std::strcpy(r.state.password, "hunter2");
    TempDir::write(path(), encipher(Game::saveRecordBytes(r)));
    Game::loadSaveFile(*ctx);
    EXPECT_EQ(Game::password(), "hunter2");
    EXPECT_EQ(ctx->gameState.password[0], '\0');
    Game::storePassword("changed");
    Game::writeSave(*ctx);
    EXPECT_STREQ(fileRecord().state.password, "changed");
    EXPECT_EQ(ctx->gameState.password[0], '\0');

    // A field of 32 characters without its NUL counts as no password.
    std::memset(r.state.password, 'p', sizeof r.state.password);
    TempDir::write(path(), encipher(Game::saveRecordBytes(r)));
    Game::loadSaveFile(*ctx);
    // Such a field is refused, and the vault is left empty.
    EXPECT_EQ(Game::password(), "");
}

TEST_F(SaveFile, NicknameWithoutItsEndIsCut)
{
    SaveRecord r = sampleRecord();
    // No NUL in the field: the loader keeps the first 31 characters and puts them in the player's
    // table entry too.
    std::memset(r.state.nickname, 'n', sizeof r.state.nickname);
    TempDir::write(path(), encipher(Game::saveRecordBytes(r)));
    Game::loadSaveFile(*ctx);
    EXPECT_EQ(std::string(ctx->gameState.nickname), std::string(31, 'n'));
    EXPECT_EQ(std::string(ctx->normalScores[0].name), std::string(31, 'n'));
}

TEST_F(SaveFile, VaultKeepsOnePasswordOfOneTo31Characters)
{
    // passwordVault(x, true) sets the vault to x, even an empty one, while storePassword keeps the
    // old value for an empty or 32-character password and returns what the vault then holds.
    EXPECT_EQ(Game::passwordVault("", true), "");
    EXPECT_EQ(Game::storePassword("abc"), "abc");
    EXPECT_EQ(Game::storePassword(std::string(32, 'x')), "abc");
    EXPECT_EQ(Game::storePassword(""), "abc");
    // 31 characters, the longest kept, replaces "abc".
    EXPECT_EQ(Game::storePassword(std::string(31, 'y')), std::string(31, 'y'));
    EXPECT_EQ(Game::passwordVault("", true), "");
    EXPECT_EQ(Game::password(), "");
    EXPECT_EQ(Game::passwordVault("new", true), "new");
}

TEST_F(SaveFile, UrlSafeFormDecodesToThePlainForm)
{
    Game::resetSave(*ctx);
    Game::storePassword("pw");
    std::string plain, safe;
    // false gives the 1588 stored bytes; true gives base64 with '/', '=' and '+' replaced by '-',
    // '_' and '.', which the loop below undoes before decoding.
    Game::serializeSave(*ctx, plain, false);
    Game::serializeSave(*ctx, safe, true);
    ASSERT_EQ(plain.size(), 1588u);
    // None of base64's own '/', '=' or '+' may remain.
    EXPECT_EQ(safe.find_first_of("/=+"), std::string::npos);
    for (char& c : safe)
        c = c == '-' ? '/' : c == '_' ? '=' : c == '.' ? '+' : c;
    std::string decoded;
    ASSERT_TRUE(Strings::base64Decode(safe, decoded));
    EXPECT_EQ(decoded, plain);
}

TEST_F(SaveFile, DownloadedRecordIsLoadedWithoutTouchingTheFile)
{
    Game::resetSave(*ctx);
    // A known file first, so its size can be compared after the two in-memory loads.
    Game::writeSave(*ctx);
    const std::string before = TempDir::read(path());

    std::string buffer = encipher(Game::saveRecordBytes(sampleRecord()));
    Game::loadSave(*ctx, buffer);
    EXPECT_EQ(ctx->gameState.score, 777u);

    std::string bad = "not a record at all";
    ctx->gameState.score = 5;
    // Bytes that are not a record give the defaults, as a damaged file does, but the file keeps
    // the size it had.
    Game::loadSave(*ctx, bad);
    expectDefaults();
    EXPECT_EQ(ctx->gameState.score, 0u);
    EXPECT_EQ(TempDir::read(path()).size(), before.size());
}

} // namespace

// texts_test.cpp -- localized texts from the common pack and the theme packs
// with their id check and fallback, on copies of the packs the build makes.
#include "pack_files.h"

#include "engine/core/app.h"
#include "engine/data/pack_reader.h"
#include "engine/platform/fake/dialogs.h"
#include "game/context.h"
#include "game/texts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace GameTest;

namespace {

class Texts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.ok());
        Platform::scriptDialogs(true);
        App::clearQuit();
        Game::setPackFolder(dir.file(""));
        ctx = std::make_unique<GameContext>();
        ctx->gameState.themePack = 1;
        here = std::make_unique<WorkingDir>(dir);  // no common pack unless a test puts one
    }
    void TearDown() override
    {
        here.reset();
        Game::setPackFolder("");
        Platform::scriptDialogs(false);
        App::clearQuit();
    }

    void setLanguage(const char* code) { std::strncpy(ctx->gameState.language, code, 3); }

    // The entry's block count, 3 in the index, made 2: the reader then gives
    // its first two blocks as the whole entry.
    static void lowerBlockCount(const std::string& path, const std::string& entry)
    {
        const size_t record = entryRecord(TempDir::read(path), entry);
        ASSERT_NE(record, std::string::npos) << entry;
        flipBit(path, record + 123, 0);
        PackReader reader;
        std::string read;
        ASSERT_TRUE(reader.open(path) && reader.readEntry(entry, read));
        ASSERT_EQ(read.size(), 8000u) << "the lowered count reads two blocks of 4000";
    }
    int boxes() const { return Platform::scriptedView().boxes; }

    TempDir dir;
    std::unique_ptr<WorkingDir> here;
    std::unique_ptr<GameContext> ctx;
};

TEST_F(Texts, LanguageChoosesTheTableAndMissingKeysShowTheirDefault)
{
    ASSERT_TRUE(copyBuiltPack(dir, 0));
    struct Case {
        const char* language;
        const char* expected;
    };
    for (const Case& c : {Case{"fr", "Nouvelle partie"}, Case{"en", "New game"}, Case{"", "New game"},
                          Case{"de", "New game"}}) {
        ctx->texts.clear();
        setLanguage(c.language);
        EXPECT_EQ(Game::text(*ctx, "menu.new"), c.expected) << c.language;
    }
    EXPECT_EQ(Game::text(*ctx, "no.such.key"), "no.such.key");
    EXPECT_EQ(Game::textWithDefault(*ctx, "no.such.key", "dflt"), "dflt");
}

TEST_F(Texts, SectionSignBecomesLineFeedOtherBytesPass)
{
    const std::string local = "a=one\xA7two\nb=caf\xE9\n[other]\nc=hidden\n";
    ASSERT_TRUE(writePack(dir, dir.file("pack00.bin"), {{"id", Game::packIdText(0)}, {"local.en", local}}));
    EXPECT_EQ(Game::text(*ctx, "a"), "one\ntwo");
    EXPECT_EQ(Game::text(*ctx, "b"), "caf\xE9");
    EXPECT_EQ(Game::text(*ctx, "c"), "c");  // only the headerless section holds text keys
}

TEST_F(Texts, BadCommonPackShowsKeysAndIsRetriedOnTheNextLookup)
{
    EXPECT_EQ(Game::text(*ctx, "menu.new"), "menu.new");  // no pack at all
    ASSERT_TRUE(writePack(dir, dir.file("pack00.bin"), {{"id", "common v2.81\r\n"}, {"local.en", "menu.new=X\n"}}));
    EXPECT_EQ(Game::text(*ctx, "menu.new"), "menu.new");  // wrong id
    ASSERT_TRUE(writePack(dir, dir.file("pack00.bin"), {{"id", Game::packIdText(0)}, {"local.fr", "menu.new=X\n"}}));
    EXPECT_EQ(Game::text(*ctx, "menu.new"), "menu.new");  // no English table
    ASSERT_TRUE(copyBuiltPack(dir, 0));
    EXPECT_EQ(Game::text(*ctx, "menu.new"), "New game");
    EXPECT_EQ(boxes(), 0);
}

// The common pack lies beside the program like the theme packs, whatever
// folder the game was started from.
TEST_F(Texts, CommonPackIsReadFromThePackFolderNotTheWorkingOne)
{
    ASSERT_TRUE(copyBuiltPack(dir, 0));
    TempDir elsewhere;
    WorkingDir started(elsewhere);
    EXPECT_EQ(Game::text(*ctx, "menu.new"), "New game");
}

// Without a text table the boxes of a pack failure and of a save that cannot
// be written still read as sentences; with one, the table's own words win.
TEST_F(Texts, FailureBoxesReadWithoutATextTable)
{
    for (const char* key : {"packError", "packError.common", "packError.commonId", "packError.commonData", "packError.res",
                            "packError.resId", "packError.first", "packError.firstId", "packError.firstData",
                            "saveError", "saveError.write", "saveError.held"}) {
        const std::string shown = Game::text(*ctx, key);
        EXPECT_NE(shown, key);
        EXPECT_EQ(shown.find("packError"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("saveError"), std::string::npos) << shown;
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(shown[0]))) << shown;
    }
    EXPECT_EQ(Game::text(*ctx, "packError.common"), "The file pack00.bin cannot be opened.");
    EXPECT_EQ(Game::text(*ctx, "menu.new"), "menu.new") << "other keys still show as themselves";
    EXPECT_TRUE(ctx->texts.isEmpty());

    ASSERT_TRUE(copyBuiltPack(dir, 0));
    setLanguage("fr");
    EXPECT_EQ(Game::text(*ctx, "packError"), "Erreur de pack");
}

TEST_F(Texts, PackNamesAndIds)
{
    EXPECT_EQ(Game::packIdText(0), "common v2.82\r\n");
    EXPECT_EQ(Game::packIdText(1), "pack01 v2.82\r\n");
    EXPECT_EQ(Game::packIdText(10), "pack10 v2.82\r\n");
    EXPECT_EQ(Game::themePackFile(0), "pack01.bin");
    EXPECT_EQ(Game::themePackFile(9), "pack09.bin");
    EXPECT_EQ(Game::themePackFile(11), "pack10.bin");
}

TEST_F(Texts, ThemeNumberIsHeldToOneToTen)
{
    for (int n : {0, 11}) {
        const int pack = n == 0 ? 1 : 10;
        ASSERT_TRUE(writePack(dir, dir.file(Game::themePackFile(pack)),
                              {{"id", Game::packIdText(pack)}, {"x", "pack" + std::to_string(pack)}}));
        ctx->gameState.themePack = uint8_t(n);
        ASSERT_TRUE(Game::loadThemeResource(*ctx, "x", true)) << n;
        EXPECT_EQ(ctx->resourceBuffer, "pack" + std::to_string(pack));
        EXPECT_EQ(Game::resourceSize(*ctx), int32_t(ctx->resourceBuffer.size()));
    }
    EXPECT_EQ(boxes(), 0);
    EXPECT_FALSE(App::quitting());
}

TEST_F(Texts, ThemeResourcesReadFromTheOpenPack)
{
    ASSERT_TRUE(copyBuiltPack(dir, 1));
    EXPECT_FALSE(Game::loadThemeResource(*ctx, "", true));  // only switches packs
    EXPECT_TRUE(ctx->themeReader.isOpen());
    ASSERT_TRUE(Game::loadThemeResource(*ctx, "icons", false));
    EXPECT_GT(Game::resourceSize(*ctx), 1000);
    EXPECT_EQ(std::memcmp(Game::resourceData(*ctx), "\xFF\xD8", 2), 0);  // a JPEG
    // A missing entry: false, the buffer emptied, no message.
    EXPECT_FALSE(Game::loadThemeResource(*ctx, "noSuchEntry", false));
    EXPECT_EQ(Game::resourceSize(*ctx), 0);
    EXPECT_EQ(boxes(), 0);
}

TEST_F(Texts, BrokenThemeFallsBackToThemeOneWithTheMatchingBox)
{
    ASSERT_TRUE(copyBuiltPack(dir, 1));
    ASSERT_TRUE(copyBuiltPack(dir, 2, "pack03.bin"));  // a copy under another number
    struct Case {
        uint8_t theme;
        const char* boxKey;
    };
    for (const Case& c : {Case{4, "packError.res"}, Case{3, "packError.resId"}}) {
        ctx->gameState.themePack = c.theme;
        const int before = boxes();
        ASSERT_TRUE(Game::loadThemeResource(*ctx, "border50x50", true)) << int(c.theme);
        EXPECT_EQ(ctx->gameState.themePack, 1);
        EXPECT_EQ(boxes(), before + 1);
        EXPECT_EQ(Platform::scriptedView().boxText, Game::text(*ctx, c.boxKey));
        EXPECT_EQ(Platform::scriptedView().boxCaption, Game::text(*ctx, "packError"));
        EXPECT_FALSE(App::quitting());
    }
}

// A theme pack that opens and carries its id, but one of whose entries cannot
// be read, is no more usable than one that does not open: the same box, and
// theme 1 in its place, whether the entry is read as the pack opens or later.
TEST_F(Texts, ThemeWithAnEntryThatFailsFallsBackToThemeOne)
{
    ASSERT_TRUE(copyBuiltPack(dir, 1));
    const std::string border = "border50x50";
    std::string good;
    Game::readPackResource(1, border, good);
    ASSERT_FALSE(good.empty());
    const std::string pack4 = dir.file(Game::themePackFile(4));
    struct Case {
        const char* what;
        bool reopen;
    };
    for (const Case& c : {Case{"missing entry", true}, Case{"damaged first block", true},
                          Case{"damaged first block, pack already open", false}, Case{"block count lowered", true}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writePack(dir, pack4, {{"id", Game::packIdText(4)}, {border, std::string(9000, 'b')}}));
        if (std::string(c.what) == "missing entry") {
            ASSERT_TRUE(writePack(dir, pack4, {{"id", Game::packIdText(4)}}));
        } else if (std::string(c.what) == "block count lowered") {
            lowerBlockCount(pack4, border);
        } else {
            damageFirstBlock(pack4, border);
        }
        std::string read;
        Game::readPackResource(4, border, read);
        ASSERT_TRUE(read.empty()) << "the entry cannot be read";
        ctx->gameState.themePack = 4;
        if (!c.reopen) {
            ASSERT_FALSE(Game::loadThemeResource(*ctx, "", true));  // opens and checks pack 4
        }
        const int before = boxes();
        EXPECT_TRUE(Game::loadThemeResource(*ctx, border, c.reopen));
        EXPECT_TRUE(ctx->resourceBuffer == good) << "read from theme 1";
        EXPECT_EQ(ctx->gameState.themePack, 1);
        EXPECT_EQ(boxes(), before + 1);
        EXPECT_EQ(Platform::scriptedView().boxText, Game::text(*ctx, "packError.res"));
        EXPECT_FALSE(App::quitting());
    }
}

// Theme 1 has nothing to give way to: one box that names its file (never the
// fallback's promise of the first theme), and the run ends with the
// pack-error status. A theme that gives way to a missing theme 1 tells its
// own failure first, then theme 1's.
TEST_F(Texts, BrokenThemeOneEndsTheRunWithABoxNamingItsFile)
{
    // Missing: the read fails.
    EXPECT_FALSE(Game::loadThemeResource(*ctx, "border50x50", true));
    EXPECT_TRUE(App::quitting());
    EXPECT_EQ(App::exitStatus(), Game::kPackErrorStatus);
    EXPECT_EQ(boxes(), 1);
    EXPECT_EQ(Platform::scriptedView().boxText, "The file pack01.bin cannot be opened.");
    EXPECT_EQ(Platform::scriptedView().boxCaption, "Pack error");

    // Through a fallback from theme 4, also missing.
    App::clearQuit();
    ctx->gameState.themePack = 4;
    EXPECT_FALSE(Game::loadThemeResource(*ctx, "border50x50", true));
    EXPECT_EQ(boxes(), 3);
    EXPECT_EQ(Platform::scriptedView().boxText, "The file pack01.bin cannot be opened.");
    EXPECT_EQ(App::exitStatus(), Game::kPackErrorStatus);

    // Wrong id: the run ends, but the open pack still delivers.
    App::clearQuit();
    ASSERT_TRUE(copyBuiltPack(dir, 2, "pack01.bin"));
    EXPECT_TRUE(Game::loadThemeResource(*ctx, "border50x50", true));
    EXPECT_TRUE(App::quitting());
    EXPECT_EQ(boxes(), 4);
    EXPECT_EQ(Platform::scriptedView().boxText, "The file pack01.bin is not valid for this version.");

    // With the texts of the common pack, in the game's language.
    App::clearQuit();
    ASSERT_TRUE(copyBuiltPack(dir, 0));
    setLanguage("fr");
    std::filesystem::remove(dir.file("pack01.bin"));
    EXPECT_FALSE(Game::loadThemeResource(*ctx, "border50x50", true));
    EXPECT_EQ(Platform::scriptedView().boxText, Game::text(*ctx, "packError.first"));
    EXPECT_NE(Game::text(*ctx, "packError.first").find("pack01.bin"), std::string::npos);
    EXPECT_EQ(Platform::scriptedView().boxCaption, "Erreur de pack");
}

// What a read of a pack's entry gives: an entry the index lists with bytes
// that cannot be read whole is damage; one it does not list, or lists empty,
// is absent, which the game may do without.
TEST_F(Texts, EntryReadTellsDamageFromAbsence)
{
    const std::string path = dir.file("pack.bin");
    const std::string bytes(9000, 'e');  // three blocks of the default 4000
    auto recordOf = [&](const std::string& name) { return entryRecord(TempDir::read(path), name); };
    const struct Case {
        const char* what;
        std::function<void()> damage;
        Game::EntryRead expected;
    } cases[] = {
        {"read whole", [] {}, Game::EntryRead::Read},
        {"not in the index", [&] { ASSERT_TRUE(writePack(dir, path, {{"other", bytes}})); }, Game::EntryRead::Absent},
        {"listed empty", [&] { ASSERT_TRUE(listAsEmpty(path, "e")); }, Game::EntryRead::Absent},
        {"one stored byte inverted", [&] { damageFirstBlock(path, "e", 1); }, Game::EntryRead::Damaged},
        {"its data offset flipped", [&] { flipBit(path, recordOf("e") + 117, 0); }, Game::EntryRead::Damaged},
        {"its block count lowered", [&] { lowerBlockCount(path, "e"); }, Game::EntryRead::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writePack(dir, path, {{"id", Game::packIdText(0)}, {"e", bytes}}));
        c.damage();
        PackReader reader;
        ASSERT_TRUE(reader.open(path));
        std::string data = "old";
        EXPECT_EQ(Game::readPackEntry(reader, "e", data), c.expected);
        EXPECT_EQ(data, c.expected == Game::EntryRead::Read ? bytes : "");
    }
}

// A pack's id that cannot be read -- missing from the index, stored empty,
// or damaged -- makes the pack a damaged one, not one of another version:
// theme 1 ends the run with the box of its damage, another theme gives way
// to theme 1 as a damaged theme does. Only an id that reads and differs is
// another version. (A damaged id used to read as another version.)
TEST_F(Texts, ThemeIdThatCannotBeReadIsDamageNotAnotherVersion)
{
    const struct Case {
        const char* what;
        const char* id;  // null: no entry "id"
        const char* change;  // "damaged", "empty" or none
        const char* themeOneKey;
        const char* otherThemeKey;
    } cases[] = {
        {"id missing from the index", nullptr, "", "packError.firstData", "packError.res"},
        {"id listed empty", "own", "empty", "packError.firstData", "packError.res"},
        {"id damaged", "own", "damaged", "packError.firstData", "packError.res"},
        {"id of another version", "other", "", "packError.firstId", "packError.resId"},
    };
    ASSERT_TRUE(copyBuiltPack(dir, 1));
    std::string border;
    Game::readPackResource(1, "border50x50", border);
    ASSERT_FALSE(border.empty());
    for (const Case& c : cases) {
        for (const int n : {1, 4}) {
            SCOPED_TRACE(std::string(c.what) + ", theme " + std::to_string(n));
            ASSERT_TRUE(copyBuiltPack(dir, 1));
            std::vector<std::pair<std::string, std::string>> entries = {{"border50x50", "theme " + std::to_string(n)}};
            if (c.id != nullptr) {
                const bool own = std::string(c.id) == "own";
                entries.insert(entries.begin(),
                               {"id", own ? Game::packIdText(n) : "pack0" + std::to_string(n) + " v2.81\r\n"});
            }
            const std::string path = dir.file(Game::themePackFile(n));
            ASSERT_TRUE(writePack(dir, path, entries));
            if (std::string(c.change) == "damaged")
                damageFirstBlock(path, "id", 1);
            if (std::string(c.change) == "empty") {
                ASSERT_TRUE(listAsEmpty(path, "id"));
            }
            ctx = std::make_unique<GameContext>();
            ctx->gameState.themePack = uint8_t(n);
            App::clearQuit();
            const int before = boxes();
            const bool read = Game::loadThemeResource(*ctx, "border50x50", true);
            EXPECT_EQ(boxes(), before + 1);
            EXPECT_EQ(Platform::scriptedView().boxText, Game::text(*ctx, n == 1 ? c.themeOneKey : c.otherThemeKey));
            if (n == 1) {
                EXPECT_TRUE(App::quitting());
                EXPECT_EQ(App::exitStatus(), Game::kPackErrorStatus);
            } else {
                EXPECT_FALSE(App::quitting());
                EXPECT_EQ(ctx->gameState.themePack, 1);
                EXPECT_TRUE(read);
                EXPECT_TRUE(ctx->resourceBuffer == border) << "read from theme 1";
            }
        }
    }
}

// A text table the common pack lists but cannot give reads as none, as a
// missing one does, and shows no box: the lookup is retried, the preload's
// check of the pack tells the damage. The box that tells it speaks the
// language whose table still reads, or the built-in English.
TEST_F(Texts, DamagedTextTableReadsAsNoneAndTheDamageBoxStillSpeaks)
{
    const std::string pack00 = dir.file("pack00.bin");
    const std::string french = "Le fichier pack00.bin est endommag\xE9.";
    const std::string english = "The file pack00.bin is damaged.";
    const struct Case {
        const char* what;
        const char* language;
        const char* entry;
        bool damaged;  // else removed
        const char* caption;
        const std::string& box;
    } cases[] = {
        {"French table damaged, in French", "fr", "local.fr", true, "Pack error", english},
        {"French table missing, in French", "fr", "local.fr", false, "Pack error", english},
        {"English table damaged, in French", "fr", "local.en", true, "Erreur de pack", french},
        {"English table damaged, in English", "en", "local.en", true, "Pack error", english},
        {"French table damaged, in English", "en", "local.fr", true, "Pack error", english},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.damaged) {
            ASSERT_TRUE(copyBuiltPack(dir, 0));
            damageFirstBlock(pack00, c.entry, 1);
        } else {
            PackReader built;
            ASSERT_TRUE(built.open(builtPack(0)));
            std::vector<std::string> names;
            built.listNames(names);
            std::vector<std::pair<std::string, std::string>> entries;
            for (const std::string& name : names) {
                std::string data;
                if (name != c.entry && built.readEntry(name, data))
                    entries.emplace_back(name, data);
            }
            ASSERT_TRUE(writePack(dir, pack00, entries));
        }
        ctx = std::make_unique<GameContext>();
        setLanguage(c.language);
        const bool ownTable = std::string(c.entry) == std::string("local.") + c.language;
        EXPECT_EQ(Game::text(*ctx, "menu.new") == "menu.new", ownTable);
        EXPECT_EQ(ctx->texts.isEmpty(), ownTable) << "retried on the next lookup";
        EXPECT_EQ(Game::text(*ctx, "packError"), c.caption);
        EXPECT_EQ(Game::text(*ctx, "packError.commonData"), c.box);
        EXPECT_EQ(boxes(), 0);
    }
}

TEST_F(Texts, OnceOpensOnTheFirstCallOnly)
{
    ASSERT_TRUE(copyBuiltPack(dir, 1));
    EXPECT_TRUE(Game::loadThemeResourceOnce(*ctx, "icons"));
    ctx->themeReader.close();
    EXPECT_FALSE(Game::loadThemeResourceOnce(*ctx, "icons"));  // not reopened
}

TEST_F(Texts, ReadPackResourceLeavesTheThemeReaderAlone)
{
    ASSERT_TRUE(copyBuiltPack(dir, 1));
    ASSERT_TRUE(copyBuiltPack(dir, 2));
    ASSERT_TRUE(copyBuiltPack(dir, 1, "pack03.bin"));  // wrong id for theme 3
    Game::loadThemeResource(*ctx, "", true);
    std::string out = "old";
    Game::readPackResource(2, "icons", out);
    EXPECT_GT(out.size(), 1000u);
    for (int n : {0, 3, 4, 11}) {
        out = "old";
        Game::readPackResource(n, "icons", out);
        EXPECT_TRUE(out.empty()) << n;
    }
    out = "old";
    Game::readPackResource(2, "", out);
    EXPECT_TRUE(out.empty());
    Game::readPackResource(2, "noSuchEntry", out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(ctx->themeReader.isOpen());
    EXPECT_EQ(boxes(), 0);
}

} // namespace

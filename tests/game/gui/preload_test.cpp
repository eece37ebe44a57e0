// preload_test.cpp -- the staged preload on copies of the packs the build
// makes, in the real window (textures are uploaded): nineteen steps, every
// slot filled, the common pack read once per run, and the failure messages.
#include "start_up_window.h"

#include "engine/data/pack_reader.h"
#include "game/finish.h"
#include "game/preload.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>

using namespace GameTest;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Every entry of a built pack, with changes: a null value drops the entry.
Entries builtEntries(int n, const std::vector<std::pair<std::string, const char*>>& changes = {})
{
    PackReader reader;
    Entries entries;
    if (!reader.open(builtPack(n)))
        return entries;
    std::vector<std::string> names;
    reader.listNames(names);
    for (const std::string& name : names) {
        std::string data;
        reader.readEntry(name, data);
        entries.emplace_back(name, data);
    }
    for (const auto& [name, value] : changes) {
        std::erase_if(entries, [&](const auto& e) { return e.first == name; });
        if (value)
            entries.emplace_back(name, value);
    }
    return entries;
}

class Preload : public StartUpWindow {
protected:
    // Preload calls until done or failed; the progress of each call.
    std::vector<int32_t> runPreload()
    {
        std::vector<int32_t> progress{Game::preload(*ctx, true, false)};
        while (progress.back() != 0 && progress.back() != 100 && progress.size() < 30)
            progress.push_back(Game::preload(*ctx, false, false));
        return progress;
    }

    int boxes() const { return Platform::scriptedView().boxes; }

    // A checksum of the pixels of the first menu text, taken before the upload.
    uint64_t menuTextSum() { return pixelSum(ctx->textures[valueOf(TextureSlot::MenuText)]); }
};

TEST_F(Preload, NineteenCallsFillEverySlot)
{
    ASSERT_TRUE(copyBuiltPack(dir, 0));
    ASSERT_TRUE(copyBuiltPack(dir, 1));
    const std::vector<int32_t> progress = runPreload();
    std::vector<int32_t> expected;
    for (int step = 1; step <= 19; ++step)
        expected.push_back(100 * step / 19);
    EXPECT_EQ(progress, expected);
    EXPECT_EQ(ctx->preloadStep, Game::kPreloadSteps);
    EXPECT_EQ(Game::preload(*ctx, false, false), 100);
    EXPECT_EQ(ctx->preloadStep, Game::kPreloadSteps) << "a finished preload does nothing more";
    EXPECT_EQ(Game::preload(*ctx, false, true), 100);
    EXPECT_EQ(boxes(), 0);
    EXPECT_FALSE(App::quitting());

    for (int i = 0; i < valueOf(TextureSlot::ScratchText); ++i) {
        EXPECT_GT(ctx->textures[i].width(), 0) << "slot " << i;
        EXPECT_TRUE(ctx->textures[i].isUploaded()) << "slot " << i;
    }
    EXPECT_EQ(ctx->textures[valueOf(TextureSlot::ScratchText)].width(), 0);
    EXPECT_TRUE(ctx->font.isLoaded());
    EXPECT_EQ(ctx->font.size(), 30);  // left at the menu texts' size
    EXPECT_FALSE(ctx->achievements.empty());
    EXPECT_EQ(ctx->sounds[valueOf(GameSound::Music)].kind(), SOUND_MUSIC);
    for (int s = 0; s < valueOf(GameSound::Music); ++s)
        EXPECT_EQ(ctx->sounds[s].kind(), SOUND_WAV) << "sound " << s;
    EXPECT_TRUE(ctx->themeReader.isOpen());
}

// Started from another folder (a launcher, or the build folder's parent),
// the game still finds its common pack beside its theme packs.
TEST_F(Preload, CommonPackIsFoundWhateverTheWorkingFolder)
{
    ASSERT_TRUE(copyBuiltPack(dir, 0));
    ASSERT_TRUE(copyBuiltPack(dir, 1));
    TempDir elsewhere;
    WorkingDir started(elsewhere);
    EXPECT_EQ(runPreload().back(), 100);
    EXPECT_EQ(boxes(), 0);
    EXPECT_TRUE(ctx->font.isLoaded());
}

TEST_F(Preload, QueryLoadsNothing)
{
    EXPECT_EQ(Game::preload(*ctx, true, true), 0);
    EXPECT_FALSE(ctx->commonPackLoaded);
    EXPECT_EQ(boxes(), 0);
}

TEST_F(Preload, RestartRendersTheNewLanguageWithoutReadingTheCommonPackAgain)
{
    ASSERT_TRUE(copyBuiltPack(dir, 0));
    ASSERT_TRUE(copyBuiltPack(dir, 1));
    for (int i = 0; i < 4; ++i)  // through the menu texts
        Game::preload(*ctx, i == 0, false);
    const uint64_t english = menuTextSum();
    EXPECT_EQ(runPreload().back(), 100);

    // A common pack whose music would fail: the restart must not read it.
    ASSERT_TRUE(writePack(dir, dir.file("pack00.bin"), builtEntries(0, {{"modMusic", "garbage"}})));
    std::strcpy(ctx->gameState.language, "fr");
    ctx->texts.clear();
    for (int i = 0; i < 4; ++i)
        Game::preload(*ctx, i == 0, false);
    EXPECT_NE(menuTextSum(), english);
    EXPECT_EQ(runPreload().back(), 100);
    EXPECT_EQ(boxes(), 0);
}

// A theme other than 1 that fails a step, whichever step, by a picture
// missing or by one that reads but does not decode, is a pack that fails: one
// box, and theme 1 in its place for every picture, those of the steps already
// run included; the run goes on, and what it saves starts the next run in
// theme 1. (The first picture missing used to end every start with "Preload
// error (S#0)."; a later one left a mixed theme; one that did not decode
// ended every start.)
TEST_F(Preload, FailingThemeGivesWayToThemeOneAsAWhole)
{
    ASSERT_TRUE(copyBuiltPack(dir, 0));
    ASSERT_TRUE(copyBuiltPack(dir, 1));
    ASSERT_TRUE(copyBuiltPack(dir, 2));
    // Pictures of the first step and of two late ones: each must be theme 1's.
    const struct Picture {
        TextureSlot slot;
        const char* entry;
        int type;
    } pictures[] = {
        {TextureSlot::BgGameover, "bgGameover-win32", kJpeg},  // step 0
        {TextureSlot::Border, "border50x50", kPng},            // step 0
        {TextureSlot::BgTitle, "bgTitle-win32", kJpeg},        // step 14
        {TextureSlot::RunningCharacter, "animCharac", kPng},   // step 17
    };
    for (const Picture& p : pictures)
        ASSERT_NE(entrySum(1, p.entry, p.type), entrySum(2, p.entry, p.type)) << p.entry;

    const struct Case {
        const char* what;
        const char* entry;
        const char* bytes;  // null: the entry is removed
    } cases[] = {
        {"the first picture missing", "bgGameover-win32", nullptr},
        {"a late picture missing", "animCharac", nullptr},
        {"an early picture that does not decode", "border50x50", "\x89PNG\r\n\x1A\n damaged"},
        {"a late picture that does not decode", "bgTitle-win32", "\xFF\xD8\xFF damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writePack(dir, dir.file("pack02.bin"), builtEntries(2, {{c.entry, c.bytes}})));
        ctx = std::make_unique<GameContext>();
        Game::resetSave(*ctx);
        std::strcpy(ctx->gameState.language, "en");
        ctx->statistics.featureFlags[valueOf(Feature::Themes) - 1] = 1;
        ctx->gameState.themePack = 2;
        App::clearQuit();
        const int before = boxes();

        // Up to the last step, which uploads (and so releases) the pictures.
        int32_t progress = Game::preload(*ctx, true, false);
        for (int calls = 1; progress != 0 && ctx->preloadStep != Game::kPreloadSteps - 1 && calls < 60; ++calls)
            progress = Game::preload(*ctx, false, false);
        EXPECT_FALSE(App::quitting());
        if (ctx->preloadStep != Game::kPreloadSteps - 1) {
            ADD_FAILURE() << "the preload stopped at step " << ctx->preloadStep << ", progress " << progress;
            continue;
        }
        EXPECT_EQ(boxes(), before + 1);
        EXPECT_EQ(Platform::scriptedView().boxText, Game::text(*ctx, "packError.res"));
        EXPECT_EQ(ctx->gameState.themePack, 1);
        for (const Picture& p : pictures)
            EXPECT_EQ(pixelSum(ctx->textures[valueOf(p.slot)]), entrySum(1, p.entry, p.type))
                << p.entry << " is theme 1's";
        EXPECT_EQ(Game::preload(*ctx, false, false), 100);
        std::string id;
        EXPECT_TRUE(ctx->themeReader.readEntry("id", id));
        EXPECT_EQ(id, Game::packIdText(1));

        // The save written on the way out: the next run starts in theme 1.
        Game::finishAndSave(*ctx);
        auto next = std::make_unique<GameContext>();
        Game::loadSaveFile(*next);
        EXPECT_EQ(next->statistics.featureFlags[valueOf(Feature::Themes) - 1], 1) << "the save written";
        EXPECT_EQ(next->gameState.themePack, 1);
    }
}

TEST_F(Preload, FailuresShowTheirMessageAndEndTheRun)
{
    struct Case {
        const char* what;
        Entries common, theme;
        size_t calls;
        std::string caption, text;
    };
    const Case cases[] = {
        {"no common pack", {}, builtEntries(1), 1, "packError", "packError.common"},
        {"wrong common id", builtEntries(0, {{"id", "common v2.81\r\n"}}), builtEntries(1), 1, "packError",
         "packError.commonId"},
        {"music that does not load", builtEntries(0, {{"modMusic", "not a module"}}), builtEntries(1), 1,
         "Preload error (S#0)... CS=\"mod\"", "Preload error (S#0)... CS=\"mod\""},
        {"audio icons that do not decode", builtEntries(0, {{"audioIcons", "not a picture"}}), builtEntries(1), 1,
         "Preload error (S#0)... CS=\"audio\"", "Preload error (S#0)... CS=\"audio\""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir.file("pack00.bin"));
        if (!c.common.empty()) {
            ASSERT_TRUE(writePack(dir, dir.file("pack00.bin"), c.common)) << c.what;
        }
        ASSERT_TRUE(writePack(dir, dir.file("pack01.bin"), c.theme)) << c.what;
        ctx = std::make_unique<GameContext>();
        ctx->gameState.themePack = 1;
        ctx->gameState.language[0] = '\0';  // keys show as themselves when the texts are missing
        App::clearQuit();
        const int before = boxes();
        const std::vector<int32_t> progress = runPreload();
        EXPECT_EQ(progress.size(), c.calls) << c.what;
        EXPECT_EQ(progress.back(), 0) << c.what;
        EXPECT_TRUE(App::quitting()) << c.what;
        EXPECT_EQ(App::exitStatus(), Game::kPackErrorStatus) << c.what;
        EXPECT_EQ(boxes(), before + 1) << c.what;
        const std::string caption = c.caption == "packError" ? Game::text(*ctx, "packError") : c.caption;
        const std::string text = c.text.rfind("packError", 0) == 0 ? Game::text(*ctx, c.text) : c.text;
        EXPECT_EQ(Platform::scriptedView().boxCaption, caption) << c.what;
        EXPECT_EQ(Platform::scriptedView().boxText, text) << c.what;
    }
}

// The achievement list as the start reads it from the common pack: a
// key=value a line, the first value of a key winning, lines without a key or
// a value skipped, the last line (no line end) unread. A pack without the
// list leaves the map empty, whatever it held, and the start goes on.
TEST_F(Preload, AchievementListFirstValueWinsAMissingListLeavesNone)
{
    ASSERT_TRUE(copyBuiltPack(dir, 1));
    const struct Case {
        const char* what;
        const char* list;  // null: the pack lacks it
        std::map<std::string, std::string> achievements;
    } cases[] = {
        {"a list", "1.pts=50\n=7\n2.pts=\nnoequals\n1.pts=99\n3.hidden=true\r\n4.pts=a=b\n5.pts=10",
         {{"1.pts", "50"}, {"3.hidden", "true\r"}, {"4.pts", "a=b"}}},
        {"no list", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writePack(dir, dir.file("pack00.bin"), builtEntries(0, {{"achievList", c.list}})));
        ctx = std::make_unique<GameContext>();
        ctx->gameState.themePack = 1;
        std::strcpy(ctx->gameState.language, "en");
        ctx->achievements["old"] = "x";
        App::clearQuit();
        EXPECT_EQ(Game::preload(*ctx, true, false), 100 / Game::kPreloadSteps);
        EXPECT_FALSE(App::quitting());
        EXPECT_EQ(ctx->achievements, c.achievements);
    }
}

// Every entry the common pack lists, in turn missing, listed empty and
// damaged, on a French start: a damaged one ends the start, whichever it is
// (the text table of the language not chosen too), with one box naming
// pack00.bin in a language the game still reads, its reason in the log, and
// the pack-error status; so does a missing or empty one the game cannot run
// without (its id, its font, the text table of either language), and the
// game goes without the others. A text lookup before the preload (the save's
// defaults make one) shows nothing: the start gets its one box from the
// preload. (A damaged entry used to pass for a missing one: no box, no word,
// nothing in the log; a damaged id for another version. A missing font or
// text table gave a game without words, or with its keys for words.)
TEST_F(Preload, DamagedCommonEntryEndsTheStartAMissingOneOnlyWhenNeeded)
{
    ASSERT_TRUE(copyBuiltPack(dir, 1));
    const std::string pack00 = dir.file("pack00.bin");
    std::vector<std::string> names;
    {
        PackReader built;
        ASSERT_TRUE(built.open(builtPack(0)));
        built.listNames(names);
    }
    ASSERT_GT(names.size(), 10u);
    const std::vector<std::string> needed = {"id", "font", "local.fr", "local.en"};
    enum class Change { Missing, Empty, Damaged };
    for (const std::string& name : names) {
        const bool isNeeded = std::find(needed.begin(), needed.end(), name) != needed.end();
        for (const Change change : {Change::Missing, Change::Empty, Change::Damaged}) {
            const char* what = change == Change::Missing ? "missing" : change == Change::Empty ? "empty" : "damaged";
            SCOPED_TRACE(name + " " + what);
            if (change == Change::Missing) {
                ASSERT_TRUE(writePack(dir, pack00, builtEntries(0, {{name, nullptr}})));
            } else {
                ASSERT_TRUE(copyBuiltPack(dir, 0));
                if (change == Change::Empty) {
                    ASSERT_TRUE(listAsEmpty(pack00, name));
                } else {
                    damageFirstBlock(pack00, name, 1);
                }
            }
            std::filesystem::remove(dir.file("log.txt"));
            ctx = std::make_unique<GameContext>();
            std::strcpy(ctx->gameState.language, "fr");
            App::clearQuit();
            const int before = boxes();
            Game::text(*ctx, "defName");
            EXPECT_EQ(boxes(), before);

            const int32_t progress = Game::preload(*ctx, true, false);
            const std::string log = TempDir::read(dir.file("log.txt"));
            if (change != Change::Damaged && !isNeeded) {
                EXPECT_EQ(progress, 100 / Game::kPreloadSteps);
                EXPECT_EQ(boxes(), before) << Platform::scriptedView().boxText;
                EXPECT_FALSE(App::quitting());
                EXPECT_EQ(log, "");
                continue;
            }
            EXPECT_EQ(progress, 0);
            EXPECT_TRUE(App::quitting());
            EXPECT_EQ(App::exitStatus(), Game::kPackErrorStatus);
            EXPECT_EQ(boxes(), before + 1);
            // Without its id or its French table the pack has no French to give.
            const bool french = name != "id" && name != "local.fr";
            EXPECT_EQ(Platform::scriptedView().boxCaption, french ? "Erreur de pack" : "Pack error");
            EXPECT_EQ(Platform::scriptedView().boxText,
                      french ? "Le fichier pack00.bin est endommag\xE9." : "The file pack00.bin is damaged.");
            const std::string why = change == Change::Missing ? "it lacks its entry \"" + name + "\""
                                    : change == Change::Empty   ? "its entry \"" + name + "\" is empty"
                                                                : "its entry \"" + name + "\" cannot be read";
            EXPECT_NE(log.find("\"" + pack00 + "\" is damaged: " + why + "."), std::string::npos) << log;
        }
    }
}

// Theme 1 that fails in any way, on whichever step, ends the start with one
// box that names its file, in the game's language, and the pack-error
// status: never the fallback's promise of the first theme, nor a preload
// error naming a stage of the common pack that went well. (A missing
// pack01.bin used to show "The first theme will be used instead." and then
// "Preload error (S#0).. CS="wav""; a damaged one only "Preload error (S#9).")
TEST_F(Preload, FailingThemeOneEndsTheStartWithOneBoxNamingItsFile)
{
    ASSERT_TRUE(copyBuiltPack(dir, 0));
    const std::string pack01 = dir.file("pack01.bin");
    const std::string built = TempDir::read(builtPack(1));
    const struct Case {
        const char* what;
        std::function<void()> make;
        const char* key;
    } cases[] = {
        {"missing", [] {}, "packError.first"},
        {"not a pack", [&] { TempDir::write(pack01, "not a pack at all"); }, "packError.first"},
        {"cut short", [&] { TempDir::write(pack01, built.substr(0, built.size() / 2)); }, "packError.first"},
        {"the id of another pack", [&] { ASSERT_TRUE(copyBuiltPack(dir, 2, "pack01.bin")); }, "packError.firstId"},
        // Damage, not another version: an id that cannot be read.
        {"its id's data offset flipped",
         [&] { TempDir::write(pack01, built), flipBit(pack01, entryRecord(built, "id") + 117, 0); },
         "packError.firstData"},
        {"its entry count flipped, its id lost",
         [&] {
             TempDir::write(pack01, built);
             ASSERT_TRUE(flipCountHiding(pack01, "id"));
         },
         "packError.firstData"},
        {"the first picture missing", [&] { ASSERT_TRUE(writePack(dir, pack01, {{"id", Game::packIdText(1)}})); },
         "packError.firstData"},
        {"a picture whose stored data is damaged",
         [&] { TempDir::write(pack01, built), damageFirstBlock(pack01, "bgMini-win32"); }, "packError.firstData"},
        {"a picture that does not decode",
         [&] {
             ASSERT_TRUE(writePack(dir, pack01,
                                   {{"id", Game::packIdText(1)}, {"bgGameover-win32", "\xFF\xD8 damaged"}}));
         },
         "packError.firstData"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const char* language = i % 2 ? "en" : "fr";  // the texts of both, each case in one
        SCOPED_TRACE(std::string(c.what) + ", " + language);
        std::filesystem::remove(pack01);
        c.make();
        ctx = std::make_unique<GameContext>();
        ctx->gameState.themePack = 1;
        std::strcpy(ctx->gameState.language, language);
        App::clearQuit();
        const int before = boxes();
        const std::vector<int32_t> progress = runPreload();
        EXPECT_EQ(progress.back(), 0);
        EXPECT_TRUE(App::quitting());
        EXPECT_EQ(App::exitStatus(), Game::kPackErrorStatus);
        EXPECT_EQ(boxes(), before + 1) << "one box, the last one: " << Platform::scriptedView().boxText;
        EXPECT_EQ(Platform::scriptedView().boxCaption, Game::text(*ctx, "packError"));
        EXPECT_EQ(Platform::scriptedView().boxText, Game::text(*ctx, c.key));
        EXPECT_NE(Platform::scriptedView().boxText.find("pack01.bin"), std::string::npos)
            << Platform::scriptedView().boxText;
    }
}

} // namespace

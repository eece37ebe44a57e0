// program_start_test.cpp -- the game program started on the display, as a
// player or a launcher starts it: a start that ends on a pack the game cannot
// do without (the common one or the first theme) says so in one box and then,
// to whatever started it, in its exit status; a run the player ends ends
// with 0.
#include "../pack_files.h"
#include "../program_run.h"
#include "language_save.h"
#include "tests/wait_guard.h"
#include "tests/x_windows.h"

#include "engine/data/pack_reader.h"
#include "engine/platform/dialogs.h"
#include "game/texts.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace GameTest;

namespace {

constexpr int kWaitMs = kWindowWaitMs;

// A box's text as the display shows it: the box's width and the rows of its
// text's ink, from its first line to its last before the buttons.
struct BoxText {
    int width = 0;
    std::vector<uint32_t> rows;
    bool operator==(const BoxText&) const = default;
};

// The text of a box on the display, read once the box has drawn its buttons
// (after its text) and two readings agree; empty when it never does.
BoxText boxText(XWindows& windows, Window box)
{
    XWindows::Picture last, now;
    std::vector<XWindows::Band> bands;
    waitUntil(
        "the box to draw its text and buttons",
        [&] {
            last = std::move(now);
            now = windows.read(box);
            bands = XWindows::inkBands(now);
            return bands.size() >= 2 && now.pixels == last.pixels;
        },
        std::chrono::milliseconds(10));
    BoxText text;
    if (bands.size() < 2)
        return text;
    text.width = now.width;
    const size_t width = size_t(now.width);
    text.rows.assign(now.pixels.begin() + ptrdiff_t(size_t(bands.front().top) * width),
                     now.pixels.begin() + ptrdiff_t(size_t(bands[bands.size() - 2].bottom + 1) * width));
    return text;
}

// What a box of this caption and Latin-1 text shows, as the game would show
// it, from a box shown here, by a process of its own (SDL forks for a box,
// which must not happen while another thread holds a lock).
BoxText referenceBox(XWindows& windows, const char* caption, const char* latin1Text)
{
    const pid_t shower = fork();
    if (shower == 0) {
        setpgid(0, 0);
        Platform::showMessageBox(nullptr, caption, latin1Text, false);
        _exit(0);
    }
    if (shower < 0) {
        ADD_FAILURE() << "no process for the reference box";
        return {};
    }
    setpgid(shower, shower);
    BoxText text;
    const Window box = windows.waitForWindow(caption, kWaitMs);
    if (box != 0) {
        text = boxText(windows, box);
        windows.close(box);
    } else {
        ADD_FAILURE() << "no reference box; the display shows " << windows.listing();
        kill(-shower, SIGKILL);
    }
    int status = 0;
    waitForChild(shower, status, "the reference box's process to end", true);
    EXPECT_FALSE(text.rows.empty()) << "the reference box drew no text";
    return text;
}

// A copy of the program with the packs the build made and a save of the
// language chosen (French unless said), in a folder of its own: a player's
// installation.
class Installation {
public:
    explicit Installation(const char* language = "fr")
    {
        if (!dir_.ok())
            return;
        std::filesystem::copy_file(TM_GAME_PROGRAM, program());
        ok_ = copyBuiltPack(dir_, 0) && copyBuiltPack(dir_, 1) && writeLanguageSave(dir_.file(""), language);
    }
    bool ok() const { return ok_; }
    std::string file(const std::string& name) const { return dir_.file(name); }
    std::string program() const { return dir_.file("tmelquist"); }

private:
    TempDir dir_;
    bool ok_ = false;
};

// Starts the installation's program and expects one box, of this caption
// and Latin-1 text, and the pack-error status once it is answered.
void expectOneBoxAndStatus3(const Installation& installation, const char* caption, const char* latin1Text)
{
    XWindows windows;
    ASSERT_TRUE(windows.ok()) << "no display";
    const BoxText expected = referenceBox(windows, caption, latin1Text);
    RunningProgram running = launch(installation.program(), installation.file(""), {{"SDL_AUDIODRIVER", "dummy"}});
    const Window box = windows.waitForWindow(caption, kWaitMs);
    EXPECT_NE(box, 0u) << "no box \"" << caption << "\"; the display shows " << windows.listing();
    if (box != 0) {
        EXPECT_TRUE(boxText(windows, box) == expected) << "the box does not read \"" << latin1Text << "\"";
        windows.close(box);
    }
    // A second box would keep the program running until the guard kills it.
    const ProgramRun run = finish(running, kWaitMs / 1000);
    ASSERT_TRUE(run.ended) << "still running after " << run.seconds << " s\n" << run.errors;
    EXPECT_EQ(run.status, Game::kPackErrorStatus) << run.errors;
}

constexpr const char* kCommonDamagedFr = "Le fichier pack00.bin est endommag\xE9.";
constexpr const char* kCommonDamagedEn = "The file pack00.bin is damaged.";

// The entries the build's common pack lists.
std::vector<std::string> commonEntries()
{
    PackReader reader;
    std::vector<std::string> names;
    if (reader.open(builtPack(0)))
        reader.listNames(names);
    return names;
}

// One stored byte of one entry of pack00.bin inverted, whichever entry, on
// a French start: one box that names pack00.bin as damaged, in French unless
// the damage took the French texts (its id or its French table: then in the
// built-in English), the entry named in log.txt, and the pack-error status.
// (A damaged font, music, sound, achievement list or text table used to pass
// for a missing one: no box, no word, nothing in the log.)
class DamagedCommonEntry : public ::testing::TestWithParam<std::string> {};

TEST_P(DamagedCommonEntry, EndsTheStartWithOneBoxItsReasonLoggedAndStatus3)
{
    const std::string& entry = GetParam();
    Installation installation;
    ASSERT_TRUE(installation.ok());
    damageFirstBlock(installation.file("pack00.bin"), entry, 1);
    const bool french = entry != "id" && entry != "local.fr";
    expectOneBoxAndStatus3(installation, french ? "Erreur de pack" : "Pack error",
                           french ? kCommonDamagedFr : kCommonDamagedEn);
    const std::string log = TempDir::read(installation.file("log.txt"));
    EXPECT_NE(log.find("pack00.bin\" is damaged: its entry \"" + entry + "\" cannot be read."), std::string::npos)
        << log;
}

INSTANTIATE_TEST_SUITE_P(EveryEntry, DamagedCommonEntry, ::testing::ValuesIn(commonEntries()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// An entry the game cannot run without, its name in the index turned into
// another one (bit 0 of its first letter inverted, its bytes as they were):
// the pack lacks it, which ends the start as its damage does, with one box
// in the language still readable, the reason in log.txt and the pack-error
// status. (The game used to start without a word, or with its keys for
// words, and no box; nothing was written.)
TEST(ProgramStart, RequiredEntryRenamedInTheIndexEndsTheStart)
{
    const struct Case {
        const char* entry;
        const char* language;  // of the save
        bool frenchBox;
    } cases[] = {
        {"font", "fr", true},
        {"local.fr", "fr", false},  // no French left: the built-in English
        {"local.en", "en", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + ", " + c.language + " save");
        Installation installation(c.language);
        ASSERT_TRUE(installation.ok());
        const std::string pack = installation.file("pack00.bin");
        ASSERT_TRUE(flipNameLetter(pack, c.entry));
        PackReader reader;
        ASSERT_TRUE(reader.open(pack)) << "still a pack";
        std::string renamed = c.entry;
        renamed[0] = char(renamed[0] ^ 1);
        ASSERT_EQ(reader.entry(c.entry), nullptr) << "the index no longer lists it";
        ASSERT_NE(reader.entry(renamed), nullptr) << "but lists it as " << renamed;
        expectOneBoxAndStatus3(installation, c.frenchBox ? "Erreur de pack" : "Pack error",
                               c.frenchBox ? kCommonDamagedFr : kCommonDamagedEn);
        const std::string log = TempDir::read(installation.file("log.txt"));
        EXPECT_NE(log.find("pack00.bin\" is damaged: it lacks its entry \"" + std::string(c.entry) + "\"."),
                  std::string::npos)
            << log;
    }
}

// Damage of a pack's index or trailer, not of an entry's bytes, is damage
// too: never told as a pack of another version. (The common pack's block
// size flipped used to start a game without a word; pack01.bin's id made
// unreadable was told as made for another version.)
TEST(ProgramStart, DamagedIndexOrTrailerIsToldAsDamage)
{
    const struct Case {
        const char* what;
        const char* pack;
        std::function<void(const std::string&)> damage;
    } cases[] = {
        {"pack00.bin's block size flipped", "pack00.bin",
         [](const std::string& path) { flipBit(path, TempDir::read(path).size() - 1, 0); }},
        {"the data offset of pack01.bin's id flipped", "pack01.bin",
         [](const std::string& path) { flipBit(path, entryRecord(TempDir::read(path), "id") + 117, 0); }},
        {"pack01.bin's entry count flipped, its id lost", "pack01.bin",
         [](const std::string& path) { ASSERT_TRUE(flipCountHiding(path, "id")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Installation installation;
        ASSERT_TRUE(installation.ok());
        const std::string pack = installation.file(c.pack);
        c.damage(pack);
        PackReader reader;
        ASSERT_TRUE(reader.open(pack)) << "still a pack";
        if (std::string(c.pack) == "pack01.bin") {
            std::string id;
            ASSERT_FALSE(reader.readEntry("id", id)) << "the damage hits the id";
            expectOneBoxAndStatus3(installation, "Erreur de pack", "Le fichier pack01.bin est endommag\xE9.");
            continue;
        }
        // The French texts are among the entries the new block size damages, or not.
        std::string local;
        const bool french = reader.readEntry("local.fr", local);
        expectOneBoxAndStatus3(installation, french ? "Erreur de pack" : "Pack error",
                               french ? kCommonDamagedFr : kCommonDamagedEn);
        const std::string log = TempDir::read(installation.file("log.txt"));
        EXPECT_NE(log.find("pack00.bin\" is damaged: its entry \""), std::string::npos) << log;
    }
}

TEST(ProgramStart, FatalPackErrorEndsWithItsStatusOnceTheBoxIsAnswered)
{
    const struct Case {
        const char* what;
        const char* commonPack;  // null: none; "built": the build's own
        const char* firstTheme;  // the same for pack01.bin
        const char* window;      // the window the player answers or closes
        int status;
    } cases[] = {
        {"no pack00.bin", nullptr, "built", "Pack error", 3},
        {"a pack00.bin that is no pack", "damaged: not a pack at all", "built", "Pack error", 3},
        // One box: the start used to show a second one once it was answered.
        {"no pack01.bin", "built", nullptr, "Pack error", 3},
        {"a pack01.bin that is no pack", "built", "damaged: not a pack at all", "Pack error", 3},
        {"the packs in order, the game closed by the player", "built", "built", "T-Melquist v2.82", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(dir.ok());
        const std::string program = dir.file("tmelquist");
        std::filesystem::copy_file(TM_GAME_PROGRAM, program);
        for (const auto& [n, pack] : {std::pair{0, c.commonPack}, std::pair{1, c.firstTheme}}) {
            const std::string name = n == 0 ? "pack00.bin" : "pack01.bin";
            if (pack != nullptr && std::string(pack) == "built") {
                ASSERT_TRUE(copyBuiltPack(dir, n));
            } else if (pack != nullptr) {
                TempDir::write(dir.file(name), pack);
            }
        }

        XWindows windows;
        ASSERT_TRUE(windows.ok()) << "no display";
        RunningProgram running = launch(program, dir.file(""), {{"SDL_AUDIODRIVER", "dummy"}});
        const Window answered = windows.waitForWindow(c.window, kWaitMs);
        EXPECT_NE(answered, 0u) << "no window \"" << c.window << "\"; the display shows " << windows.listing();
        if (answered != 0)
            windows.close(answered);
        const ProgramRun run = finish(running, kWaitMs / 1000);
        ASSERT_TRUE(run.ended) << "still running after " << run.seconds << " s\n" << run.errors;
        EXPECT_EQ(run.status, c.status) << run.errors;
    }
}

// A run whose saves all fail, in a language never chosen (so the notice
// waits), tells the player as it ends: the box comes once the game window is
// closed, and answering it ends the program as any end the player chose.
TEST(ProgramStart, SaveThatCannotBeWrittenIsToldAtTheEndAndTheRunEnds)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string program = dir.file("tmelquist");
    std::filesystem::copy_file(TM_GAME_PROGRAM, program);
    ASSERT_TRUE(copyBuiltPack(dir, 0));
    ASSERT_TRUE(copyBuiltPack(dir, 1));
    std::filesystem::create_directory(dir.file("save.bin.new"));  // no save can be made

    XWindows windows;
    ASSERT_TRUE(windows.ok()) << "no display";
    RunningProgram running = launch(program, dir.file(""), {{"SDL_AUDIODRIVER", "dummy"}});
    const Window game = windows.waitForWindow("T-Melquist v2.82", kWaitMs);
    EXPECT_NE(game, 0u) << "the display shows " << windows.listing();
    if (game != 0)
        windows.close(game);
    const Window box = windows.waitForWindow("Save error", kWaitMs);
    EXPECT_NE(box, 0u) << "the display shows " << windows.listing();
    if (box != 0)
        windows.close(box);
    const ProgramRun run = finish(running, kWaitMs / 1000);
    ASSERT_TRUE(run.ended) << "still running after " << run.seconds << " s\n" << run.errors;
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_FALSE(std::filesystem::exists(dir.file("save.bin")));
    const std::string log = TempDir::read(dir.file("log.txt"));
    EXPECT_NE(log.find("Is a directory"), std::string::npos) << log;
}

} // namespace

// program_start_test.cpp -- the game program started on the display, as a
// player or a launcher starts it: a start that ends on a pack the game cannot
// do without (the common one or the first theme) says so in one box and then,
// to whatever started it, in its exit status; a run the player ends ends
// with 0.
#include "../pack_files.h"
#include "../program_run.h"
#include "tests/x_windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace GameTest;

namespace {

constexpr int kWaitMs = kWindowWaitMs;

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

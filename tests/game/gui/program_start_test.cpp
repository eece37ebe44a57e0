// program_start_test.cpp -- the game program started on the display, as a
// player or a launcher starts it: a start that ends on a pack the game cannot
// do without says so in a box and then, to whatever started it, in its exit
// status; a run the player ends ends with 0.
#include "../pack_files.h"
#include "../program_run.h"
#include "tests/x_windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace GameTest;

namespace {

constexpr int kWaitMs = 30000;  // a start under the sanitizers on a busy machine takes a few seconds

TEST(ProgramStart, FatalPackErrorEndsWithItsStatusOnceTheBoxIsAnswered)
{
    const struct Case {
        const char* what;
        const char* commonPack;  // null: none; "built": the build's own
        const char* window;      // the window the player answers or closes
        int status;
    } cases[] = {
        {"no pack00.bin", nullptr, "Pack error", 3},
        {"a pack00.bin that is no pack", "damaged: not a pack at all", "Pack error", 3},
        {"the packs in order, the game closed by the player", "built", "T-Melquist v2.82", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(dir.ok());
        const std::string program = dir.file("tmelquist");
        std::filesystem::copy_file(TM_GAME_PROGRAM, program);
        ASSERT_TRUE(copyBuiltPack(dir, 1));
        if (c.commonPack != nullptr && std::string(c.commonPack) == "built") {
            ASSERT_TRUE(copyBuiltPack(dir, 0));
        } else if (c.commonPack != nullptr) {
            TempDir::write(dir.file("pack00.bin"), c.commonPack);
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

} // namespace

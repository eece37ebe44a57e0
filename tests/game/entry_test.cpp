// entry_test.cpp -- the game program started as a player would start it, in a
// process of its own: without a display it says why in one line and ends at
// once with the window-failure result, leaving its folder as it was.
#include "program_run.h"
#include "tests/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using GameTest::ProgramRun;

namespace {

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(Entry, WithoutADisplayOneLineSaysWhyAndNothingIsWritten)
{
    TempDir folder;
    ASSERT_TRUE(folder.ok());
    // The game beside nothing else: its save would appear here.
    const std::string program = folder.file("tmelquist");
    fs::copy_file(TM_GAME_PROGRAM, program);
    const struct {
        const char* what;
        const char* display;
    } cases[] = {
        {"no DISPLAY", ""},
        {"a DISPLAY with no server", ":8953"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = GameTest::start(program, folder.file(""),
                              {{"DISPLAY", c.display},
                               {"WAYLAND_DISPLAY", ""},
                               {"SDL_VIDEODRIVER", ""},
                               // As a desktop session sets it (without it the
                               // Wayland library adds a line of its own).
                               {"XDG_RUNTIME_DIR", folder.file("")},
                               {"SDL_AUDIODRIVER", "dummy"}});
        ASSERT_TRUE(run.ended) << "still running after " << run.seconds << " s";
        EXPECT_EQ(run.status, 4) << run.errors;
        EXPECT_EQ(run.errors.rfind("cannot open a window: ", 0), 0u) << run.errors;
        EXPECT_GT(run.errors.size(), std::string("cannot open a window: \n").size()) << "SDL's reason follows";
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << "one line: " << run.errors;
        EXPECT_EQ(namesIn(folder.file("")), std::vector<std::string>{"tmelquist"});
    }
}

} // namespace

// save_write_test.cpp -- saves that cannot be written, on real files and for
// any user: the previous "save.bin" kept, no temporary left, the first
// failure's reason logged once (or printed), and later writes that keep trying.
#include "engine/data/cipher.h"
#include "game/finish.h"
#include "game/game_key.h"
#include "game/save_file.h"
#include "game/save_record.h"
#include "game_fixture.h"
#include "read_only_folder.h"

#include <algorithm>
#include <filesystem>
#include <functional>

using GameTest::ChildRun;
using GameTest::runWithoutWriteAccess;

namespace {

class SaveWrite : public GameTest::GameFixture {
protected:
    std::string path() const { return Game::saveFilePath(); }

    // The plain record of the file as it stands.
    SaveRecord fileRecord() const
    {
        std::string plain;
        EXPECT_TRUE(Cipher::decrypt(TempDir::read(path()), Game::gameKey(), plain));
        SaveRecord record{};
        EXPECT_TRUE(Game::saveRecordFromBytes(plain, record));
        return record;
    }
};

// Every way a write can fail, for any user, root included: the previous file
// stays as it was, no temporary is left behind, the first failure of the run
// puts one line with the system's reason in "log.txt" (on the standard output
// when that cannot be opened or written either), and later writes keep trying.
TEST_F(SaveWrite, FailedWriteKeepsThePreviousFileAndLogsItsReasonOnce)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void()> block, unblock;
        const char* reason;
        bool logFile;  // false: on the standard output
        bool again;    // the failed write removed what blocked it: block the second one anew
    } cases[] = {
        {"\"save.bin.new\" a folder", [&] { fs::create_directory(path() + ".new"); },
         [&] { fs::remove(path() + ".new"); }, "Is a directory", true, false},
        // The temporary is a link to a device that is always full.
        {"a full disk", [&] { fs::create_symlink("/dev/full", path() + ".new"); }, [] {},
         "No space left on device", true, true},
        {"\"save.bin\" a folder, which the new file cannot replace",
         [&] { fs::remove(path()), fs::create_directory(path()), TempDir::write(path() + "/kept", "kept"); },
         [&] { fs::remove_all(path()); }, "Is a directory", true, false},
        {"\"save.bin.new\" and \"log.txt\" folders",
         [&] { fs::create_directory(path() + ".new"), fs::create_directory(saveDir.file("log.txt")); },
         [&] { fs::remove(path() + ".new"); }, "Is a directory", false, false},
        // "log.txt" opens but takes nothing, as on a full disk: the line goes
        // to the standard output all the same.
        {"\"save.bin.new\" a folder and \"log.txt\" on a full disk",
         [&] { fs::create_directory(path() + ".new"), fs::create_symlink("/dev/full", saveDir.file("log.txt")); },
         [&] { fs::remove(path() + ".new"); }, "Is a directory", false, false},
        {"the folder gone", [&] { Game::setSaveFolder(saveDir.file("gone/")); },
         [&] { fs::create_directory(saveDir.file("gone")); }, "No such file or directory", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game::setSaveFolder(saveDir.file(""));  // a new run for each case
        fs::remove_all(saveDir.file("log.txt"));
        Game::resetSave(*ctx);
        ctx->gameState.score = 1;
        Game::writeSave(*ctx);
        const std::string good = TempDir::read(path());
        ASSERT_EQ(good.size(), 1588u);
        c.block();

        ctx->gameState.score = 2;
        testing::internal::CaptureStdout();
        Game::writeSave(*ctx);
        if (c.again)
            c.block();
        Game::writeSave(*ctx);  // a second failure: nothing more in the log
        const std::string printed = testing::internal::GetCapturedStdout();
        if (fs::is_directory(path())) {
            EXPECT_EQ(TempDir::read(path() + "/kept"), "kept");
        } else if (fs::exists(path())) {
            EXPECT_TRUE(TempDir::read(path()) == good) << "the previous file was touched";
        }
        EXPECT_FALSE(fs::is_regular_file(path() + ".new")) << "a temporary left behind";
        const std::string log = c.logFile ? TempDir::read(saveDir.file("log.txt")) : printed;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_NE(log.find("save.bin"), std::string::npos) << log;
        if (c.logFile) {
            EXPECT_EQ(printed, "");
        }

        c.unblock();
        Game::writeSave(*ctx);
        EXPECT_EQ(fileRecord().state.score, 2u) << "a later write succeeds";
    }
}

// A line that a full disk cut short in "log.txt" (its beginning kept, its
// end not) is not run into by the next one, written once space is back.
TEST_F(SaveWrite, ALineAfterOneCutShortStartsALineOfItsOwn)
{
    namespace fs = std::filesystem;
    const struct Case {
        const char* what;
        const char* before; // what "log.txt" holds
    } cases[] = {
        {"a line cut short", "\"save.bin\" cannot be writ"},
        {"a whole line", "\"save.bin\" failed its checks.\n"},
        {"nothing", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game::setSaveFolder(saveDir.file(""));  // a new run: its first failure is logged
        TempDir::write(saveDir.file("log.txt"), c.before);
        Game::resetSave(*ctx);
        fs::create_directory(path() + ".new");
        testing::internal::CaptureStdout();
        Game::writeSave(*ctx);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        fs::remove(path() + ".new");
        const std::string log = TempDir::read(saveDir.file("log.txt"));
        std::string kept = c.before;
        if (!kept.empty() && kept.back() != '\n')
            kept += '\n';
        ASSERT_EQ(log.substr(0, kept.size()), kept);
        const std::string added = log.substr(kept.size());
        EXPECT_EQ(added.rfind("\"save.bin\" cannot be written", 0), 0u) << added;
        EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
        EXPECT_EQ(added.back(), '\n');
    }
}

// The folder the game cannot write, as a player (not root) meets it: every
// write fails, the previous file stays, and the reason reaches the standard
// output, "log.txt" being just as unwritable.
TEST_F(SaveWrite, ReadOnlyFolderKeepsThePreviousFileForAnyUser)
{
    Game::resetSave(*ctx);
    ctx->gameState.score = 1;
    Game::writeSave(*ctx);
    const std::string good = TempDir::read(path());
    ctx->gameState.score = 2;
    const ChildRun run = runWithoutWriteAccess(saveDir.file(""), [&] {
        Game::writeSave(*ctx);
        Game::finishAndSave(*ctx);
        return 0;
    });
    ASSERT_EQ(run.status, 0) << run.printed;
    EXPECT_TRUE(TempDir::read(path()) == good);
    EXPECT_FALSE(TempDir::exists(path() + ".new"));
    EXPECT_FALSE(TempDir::exists(saveDir.file("log.txt")));
    EXPECT_EQ(std::count(run.printed.begin(), run.printed.end(), '\n'), 1) << run.printed;
    EXPECT_NE(run.printed.find("Permission denied"), std::string::npos) << run.printed;
}

} // namespace

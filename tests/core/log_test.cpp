// Log: the formatter's conversions as a table, and the file and standard-output sinks.
#include "engine/core/log.h"
#include "engine/core/quaternion.h"
#include "engine/core/vector3d.h"
#include "tests/temp_dir.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

class LogTest : public ::testing::Test {
protected:
    // Every test starts with the log going to log.txt in a fresh temp folder.
    void SetUp() override
    {
        ASSERT_TRUE(dir.ok());
        path = dir.file("log.txt");
        log.setOutput(true, path.c_str());
    }
    // What one write leaves in a fresh file.
    std::string written(const std::function<void(Log&)>& write)
    {
        // Closing, deleting and reopening means each case reads back only its own output.
        log.close();
        std::filesystem::remove(path);
        log.setOutput(true, path.c_str());
        write(log);
        log.close();
        return TempDir::read(path);
    }
    TempDir dir;
    std::string path;
    Log log;
};

TEST_F(LogTest, Conversions)
{
    const Math::Vector3D v(1.5f, -2.0f, 0.25f);
    const QOLM_Float3 f(-3.0f, 0.5f, 8.0f);
    Math::Quaternion q; // components stored as given, not normalised, to see the order
    q.w = 1.0f;
    q.x = 0.0f;
    q.y = 0.5f;
    q.z = -1.0f;
    struct Case {
        std::function<void(Log&)> write;
        std::string expected;
    };
    // In these cases %x writes 0x and eight hex digits, and %l writes an unsigned 32-bit value. %f
    // gives six decimals and %c writes the byte even when it is zero. Null strings and null object
    // pointers write a named placeholder. %q writes w, x, y, z. An unknown conversion writes its
    // letter and takes no argument, so 5 goes to %d. A trailing '%' is dropped.
    const Case cases[] = {
        {[](Log& l) { l.write("%d items", 3); }, "3 items"},
        {[](Log& l) { l.write("%d", -2147483647 - 1); }, "-2147483648"},
        {[](Log& l) { l.write("100%%"); }, "100%"},
        {[](Log& l) { l.write("%%d"); }, "%d"},
        {[](Log& l) { l.write("%x", 255); }, "0x000000ff"},
        {[](Log& l) { l.write("%l", 4294967295u); }, "4294967295"},
        {[](Log& l) { l.write("%f", 0.5); }, "0.500000"},
        {[](Log& l) { l.write("[%c]", 'A'); }, "[A]"},
        {[](Log& l) { l.write("[%c]", 0); }, std::string("[\0]", 3)},
        {[](Log& l) { l.write("[%s]", "text"); }, "[text]"},
        {[](Log& l) { l.write("[%s]", ""); }, "[]"},
        {[](Log& l) { l.write("%s", static_cast<const char*>(nullptr)); }, "(string - null)"},
        {[&](Log& l) { l.write("%v", &v); }, "(1.500000, -2.000000, 0.250000)"},
        {[&](Log& l) { l.write("%3", &f); }, "(-3.000000, 0.500000, 8.000000)"},
        {[&](Log& l) { l.write("%q", &q); }, "(1.000000, 0.000000, 0.500000, -1.000000)"},
        {[](Log& l) { l.write("%v %3 %q %d", nullptr, nullptr, nullptr, 7); },
         "(Math::Vector3D - null) (QOLM_Float3 - null) (Math::Quaternion - null) 7"},
        {[](Log& l) { l.write("%z%d", 5); }, "z5"},
        {[](Log& l) { l.write("end%"); }, "end"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(c.write), c.expected);
}

TEST_F(LogTest, AppendsWithoutSeparators)
{
    // The existing text stays, and the writes follow it with no separators or newlines.
    TempDir::write(path, "old ");
    log.write("a");
    log.write("b");
    EXPECT_EQ(TempDir::read(path), "old ab");
}

TEST_F(LogTest, NothingWrittenWhenDisabledOrWithoutFormat)
{
    log.disable();
    log.write("x");
    EXPECT_FALSE(TempDir::exists(path));
    log.enable();
    // A null or empty format writes nothing, so the file is never created.
    log.write(nullptr);
    log.write("");
    EXPECT_FALSE(TempDir::exists(path));
}

TEST_F(LogTest, PathChangesOnlyWhileClosed)
{
    log.write("first");
    std::string other = dir.file("other.txt");
    // While the file is open a new path is ignored, so " second" still goes to log.txt.
    log.setOutput(true, other.c_str()); // the file is open: ignored
    log.write(" second");
    EXPECT_EQ(TempDir::read(path), "first second");
    EXPECT_FALSE(TempDir::exists(other));
    log.close();
    log.setOutput(true, other.c_str());
    log.setOutput(true, ""); // ignored: empty
    log.write("third");
    EXPECT_EQ(TempDir::read(other), "third");
}

TEST_F(LogTest, UnopenableFileWritesNothingAndRetries)
{
    log.close();
    std::string missing = dir.file("no/such/folder.txt");
    log.setOutput(true, missing.c_str());
    // The open fails and the text is lost. The next write tries to open again, so once the folder
    // exists the text reaches the file.
    log.write("lost");
    EXPECT_FALSE(TempDir::exists(missing));
    std::filesystem::create_directories(dir.file("no/such"));
    log.write("kept");
    EXPECT_EQ(TempDir::read(missing), "kept");
}

// Whether a write went out whole, so that a caller can put the text elsewhere:
// a file that opens but takes nothing (a full disk) is no success.
TEST_F(LogTest, WriteSaysWhetherTheWholeTextWentOut)
{
    namespace fs = std::filesystem;
    const std::string full = dir.file("full.txt");
    // Writing to /dev/full fails after a successful open, which stands in for a full disk.
    fs::create_symlink("/dev/full", full);
    struct Case {
        const char* what;
        std::function<void(Log&)> prepare;
        bool whole;
    } cases[] = {
        {"a file", [&](Log& l) { l.setOutput(true, path.c_str()); }, true},
        {"the standard output", [](Log& l) { l.setToFile(false); }, true},
        {"a full disk", [&](Log& l) { l.setOutput(true, full.c_str()); }, false},
        {"a file that cannot be opened", [&](Log& l) { l.setOutput(true, dir.file("no/file.txt").c_str()); }, false},
        {"disabled", [](Log& l) { l.disable(); }, false},
    };
    for (const Case& c : cases) {
        log.close();
        c.prepare(log);
        testing::internal::CaptureStdout();
        const bool whole = log.write("line %d\n", 1);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(whole, c.whole) << c.what;
    }
    log.close();
    // Only the first case wrote to log.txt, and it wrote one line.
    EXPECT_EQ(TempDir::read(path), "line 1\n");
}

TEST_F(LogTest, StandardOutput)
{
    // With the file sink off, the text goes to standard output and the log file is never created.
    log.setToFile(false);
    testing::internal::CaptureStdout();
    log.write("to %s %d", "stdout", 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "to stdout 1");
    EXPECT_FALSE(TempDir::exists(path));
}

} // namespace

// The directory lister and whole-file reading on real files in a temp folder.
#include "engine/core/directory_lister.h"
#include "engine/core/files.h"

#include <gtest/gtest.h>

#include "tests/memory_short.h"
#include "tests/temp_dir.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class FileSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.ok());
        // An empty name yields the folder path with a trailing separator, which the next step
        // trims so that fullPath results can be compared as dir + "/name".
        dir = temp.file("");
        dir.pop_back(); // the folder itself, without the trailing '/'
    }

    // Writes the bytes to a file in the temp folder and returns its full path, so a test can
    // create a file and pass its path in one expression.
    std::string write(const std::string& name, const std::string& bytes)
    {
        TempDir::write(temp.file(name), bytes);
        return temp.file(name);
    }

    TempDir temp;
    std::string dir;
};

// The lister yields "." and ".." first, then the entries sorted by name. A folder reports size 0
// and is not a file. An empty file reports size 0 and is a file. fullPath joins the folder and the
// name with '/'.
TEST_F(FileSystem, ListsEveryEntryOnceInNameOrder)
{
    write("b.txt", "12345");
    write("a.bin", "");
    fs::create_directory(fs::path(dir) / "sub");

    DirectoryLister lister;
    ASSERT_TRUE(lister.open(dir.c_str()));
    // Each entry's fields are copied while it is current, because the accessors change with every
    // call to next.
    struct Seen { std::string name, path; uint32_t size; bool file; };
    std::vector<Seen> seen;
    while (lister.next())
        seen.push_back({lister.name(), lister.fullPath(), lister.size(), lister.isFile()});
    // Five entries: ".", "..", a.bin, b.txt and sub.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].name, ".");
    EXPECT_FALSE(seen[0].file);
    EXPECT_EQ(seen[1].name, "..");
    EXPECT_EQ(seen[2].name, "a.bin");
    EXPECT_EQ(seen[2].size, 0u);
    EXPECT_TRUE(seen[2].file);
    EXPECT_EQ(seen[3].name, "b.txt");
    EXPECT_EQ(seen[3].size, 5u);
    EXPECT_EQ(seen[3].path, dir + "/b.txt");
    EXPECT_EQ(seen[4].name, "sub");
    EXPECT_EQ(seen[4].size, 0u);
    EXPECT_FALSE(seen[4].file);

    // At the end: no entry, and no way back.
    EXPECT_FALSE(lister.next());
    // After the last entry the accessors give an empty name and path, size 0 and isFile true, the
    // same isFile answer a lister that was never opened gives.
    EXPECT_STREQ(lister.name(), "");
    EXPECT_TRUE(lister.isFile());
    EXPECT_EQ(lister.size(), 0u);
    EXPECT_EQ(lister.fullPath(), "");
}

// A lister that is new, or whose open failed, yields no entries. createDirectory succeeds once and
// fails when the folder already exists.
TEST_F(FileSystem, MissingFolderAndNewState)
{
    DirectoryLister lister;
    EXPECT_FALSE(lister.next());
    EXPECT_TRUE(lister.isFile());
    EXPECT_STREQ(lister.name(), "");
    EXPECT_FALSE(lister.open((dir + "/nope").c_str()));
    EXPECT_FALSE(lister.next());

    ASSERT_TRUE(DirectoryLister::createDirectory((dir + "/made").c_str()));
    EXPECT_TRUE(fs::is_directory(fs::path(dir) / "made"));
    EXPECT_FALSE(DirectoryLister::createDirectory((dir + "/made").c_str()));

    // Closing returns to the new state; reopening starts again from the first entry.
    ASSERT_TRUE(lister.open(dir.c_str()));
    ASSERT_TRUE(lister.next());
    // After close, next answers false, as it does on a lister that was never opened.
    lister.close();
    EXPECT_FALSE(lister.next());
}

// An empty folder string lists the current working directory. fullPath is then the bare name, with
// no separator in front.
TEST_F(FileSystem, EmptyFolderListsTheWorkingDirectory)
{
    write("here.dat", "x");
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    DirectoryLister lister;
    bool found = false;
    ASSERT_TRUE(lister.open(""));
    while (lister.next())
        if (std::string(lister.name()) == "here.dat") {
            found = true;
            EXPECT_EQ(lister.fullPath(), "here.dat");
        }
    // The working directory is restored before the check, so later tests run from where they
    // started.
    fs::current_path(old);
    EXPECT_TRUE(found);
}

// The extension is the text after the last dot, with its case kept. It is empty when the name has
// no dot, ends in a dot, or its only dot is the first character. "..b" still gives "b", because
// its last dot is not at the start.
TEST_F(FileSystem, Extensions)
{
    struct Case { const char* name; const char* ext; } cases[] = {
        {"pack01.bin", "bin"}, {"archive.tar.gz", "gz"}, {".hidden", ""}, {"plain", ""},
        {"a.", ""}, {"x", ""}, {"Upper.PNG", "PNG"}, {"..b", "b"},
    };
    for (auto c : cases)
        write(c.name, "1");
    DirectoryLister lister;
    ASSERT_TRUE(lister.open(dir.c_str()));
    int checked = 0;
    while (lister.next())
        for (auto c : cases)
            if (std::string(lister.name()) == c.name) {
                EXPECT_EQ(lister.extension(), c.ext) << c.name;
                ++checked;
            }
    // Counting the matches makes a case fail if the lister never returned its name, instead of
    // passing silently.
    EXPECT_EQ(checked, int(std::size(cases)));
}

TEST_F(FileSystem, ReadFile)
{
    // The bytes include zeros and 0xFF, to show the read is byte for byte and does not stop at a
    // zero.
    const std::string bytes("a\0b\0\xff", 5);
    std::string out = "old";
    EXPECT_TRUE(Files::readFile(write("z.bin", bytes), out));
    EXPECT_EQ(out, bytes);

    EXPECT_FALSE(Files::readFile("", out));
    EXPECT_EQ(out, bytes); // an empty path leaves the output alone

    // A caller's size limit is checked before the file is read.
    EXPECT_TRUE(Files::readFile(write("five", "12345"), out, 5));
    // The file holds 5 bytes and the limit is 4, so the read fails and the output is cleared.
    EXPECT_FALSE(Files::readFile(write("five", "12345"), out, 4));
    EXPECT_TRUE(out.empty());
    uint64_t size = 0;
    EXPECT_TRUE(Files::fileSize(dir + "/five", size));
    EXPECT_EQ(size, 5u);
    EXPECT_FALSE(Files::fileSize(dir + "/missing", size));
    // A folder has no file size, so fileSize fails on it.
    EXPECT_FALSE(Files::fileSize(dir, size));
    EXPECT_FALSE(Files::fileSize("", size));

    struct Case { const char* what; std::string path; } failures[] = {
        {"empty file", write("empty", "")},
        {"missing file", dir + "/missing"},
        {"folder", dir},
        {"device", "/dev/zero"},
    };
    // The output is reset to "old" before each case, so the expectation sees whether readFile
    // cleared it.
    for (const auto& c : failures) {
        out = "old";
        EXPECT_FALSE(Files::readFile(c.path, out)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

// A file larger than the memory the process may take is a failed read, not the end of the program.
TEST_F(FileSystem, ReadFileWithoutMemoryForIt)
{
    const std::string path = write("big.bin", std::string(10000, 'b'));
    std::string out = "old";
    {
        // While this guard is in scope the 10000-byte file cannot be held, so readFile fails and
        // clears the output. Once the guard leaves scope, the same read succeeds.
        MemoryShort shortOf(9999);
        EXPECT_FALSE(Files::readFile(path, out));
        EXPECT_TRUE(out.empty());
    }
    EXPECT_TRUE(Files::readFile(path, out));
    EXPECT_EQ(out.size(), 10000u);
}

} // namespace

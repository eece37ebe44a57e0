// res_writer_test.cpp -- the pack tool: arguments, statuses (and what a shell
// sees of them), the properties list, a write-then-list round trip, and a
// failed write that leaves the pack it had readable.
#include "game/entry.h"
#include "game/res_writer.h"

#include "engine/data/pack_format.h"
#include "engine/data/pack_reader.h"
#include "tests/memory_short.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ResWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/reswriter-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    void put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    // Runs the tool with "/resWriter" and args; returns the status, output in out.
    uint16_t tool(std::vector<std::string> args, std::string* out = nullptr) const
    {
        args.insert(args.begin(), {"prog", "/resWriter"});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        testing::internal::CaptureStdout();
        const uint16_t status = ResWriter::run(int(argv.size()), argv.data());
        const std::string text = testing::internal::GetCapturedStdout();
        if (out) *out = text;
        return status;
    }

    std::vector<std::string> names(const std::string& pack) const
    {
        PackReader reader;
        std::vector<std::string> list;
        if (reader.open(path(pack))) reader.listNames(list);
        return list;
    }

    std::string dir_;
};

TEST_F(ResWriterTest, ArgumentsAndStatuses)
{
    put("list.txt", "a=" + path("a.txt") + "\n");
    put("a.txt", "alpha");
    put("comments.txt", "# only=comments\n;\n\n");
    struct Case {
        std::vector<std::string> args;
        uint16_t status;
        std::string output;  // expected start of the output
    };
    const Case cases[] = {
        {{}, 0, "ResWriter v"},
        {{"-f="}, 0, "ResWriter v"},  // three characters: ignored
        {{"-x=" + path("p.bin")}, 0, "ResWriter v"},
        {{"-f=" + path("none.bin")}, 300,
         "Displaying all keys :\nInvalid resources file \"" + path("none.bin") + "\" for read.\n"},
        {{"-a=" + path("list.txt"), "-f=" + path("none.bin")}, 201,
         "Enable to open \"" + path("none.bin") + "\" for write.\n"},
        {{"-f=" + path("p.bin"), "-a=" + path("missing.txt")}, 200,
         "Enable to read properties file \"" + path("missing.txt") + "\".\n"},
        {{"-f=" + path("p.bin"), "-a=" + path("comments.txt")}, 200, "Enable to read properties file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        std::string out;
        EXPECT_EQ(tool(c.args, &out), c.status);
        EXPECT_EQ(out.substr(0, c.output.size()), c.output);
    }
    std::string usage;
    tool({}, &usage);
    EXPECT_NE(usage.find("Usage : prog /resWriter -f=<tFile> -a=<pFile> -p=<pwd>\n"), std::string::npos);
    EXPECT_EQ(usage.substr(usage.size() - 28), "            data (optionnal)");
}

TEST_F(ResWriterTest, PropertiesLines)
{
    put("list.txt", "pic=img/a.png\r\nreadme.txt\r\n# pic2=b.png\r\n;x=y\r\npic=other.png\r\n=nameless\r\nodd=\r\nk=a=b\r\n");
    std::map<std::string, std::string> entries;
    ASSERT_TRUE(ResWriter::readProperties(path("list.txt").c_str(), entries));
    const std::map<std::string, std::string> expected = {
        {"pic", "img/a.png"}, {"readme.txt", "readme.txt"}, {"odd", "odd"}, {"k", "a=b"}};
    EXPECT_EQ(entries, expected);

    put("lf.txt", "pic=img/a.png\nreadme.txt\n");
    std::map<std::string, std::string> lf;
    ASSERT_TRUE(ResWriter::readProperties(path("lf.txt").c_str(), lf));
    EXPECT_EQ(lf.size(), 2u);
    EXPECT_EQ(lf["pic"], "img/a.png");

    EXPECT_FALSE(ResWriter::readProperties("", entries));
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(ResWriter::readProperties(nullptr, entries));
}

TEST_F(ResWriterTest, WriteThenListInNameOrder)
{
    put("b.txt", "bravo");
    put("a.txt", "alpha");
    put("list.txt", "zeta=" + path("b.txt") + "\nalpha=" + path("a.txt") + "\n");
    put("p.bin", "");
    std::string out;
    ASSERT_EQ(tool({"-f=" + path("p.bin"), "-a=" + path("list.txt")}, &out), 0) << out;
    EXPECT_NE(out.find("Adding \"" + path("a.txt") + "\" as \"alpha\"... "), std::string::npos);

    ASSERT_EQ(tool({"-f=" + path("p.bin")}, &out), 0);
    EXPECT_EQ(out, "Displaying all keys :\nalpha\nzeta\n");
    PackReader reader;
    ASSERT_TRUE(reader.open(path("p.bin")));
    std::string data;
    ASSERT_TRUE(reader.readEntry("zeta", data));
    EXPECT_EQ(data, "bravo");
}

TEST_F(ResWriterTest, PasswordPackListsItsNamesWithoutThePassword)
{
    put("a.txt", "alpha");
    put("list.txt", "secret=" + path("a.txt") + "\n");
    put("p.bin", "");
    ASSERT_EQ(tool({"-f=" + path("p.bin"), "-a=" + path("list.txt"), "-p=pwd"}), 0);
    std::string out;
    EXPECT_EQ(tool({"-f=" + path("p.bin")}, &out), 0);
    EXPECT_EQ(out, "Displaying all keys :\nsecret\n");
}

TEST_F(ResWriterTest, FailedWriteIsReportedAndKeepsTheOldPack)
{
    put("a.txt", "alpha");
    put("empty.txt", "");
    put("big.txt", std::string(5000, 'b'));
    put("huge.bin", "");
    fs::resize_file(path("huge.bin"), PackFormat::kMaxEntryBytes + 1); // sparse: nothing is read
    put("good.txt", "old=" + path("a.txt") + "\n");
    put("p.bin", "");
    ASSERT_EQ(tool({"-f=" + path("p.bin"), "-a=" + path("good.txt")}), 0);
    const auto sizeBefore = fs::file_size(path("p.bin"));

    const std::string longName(114, 'n');
    struct Case {
        const char* what;
        std::string list;
        std::string message;
        size_t memory = SIZE_MAX; // the largest file the process can hold
    };
    const Case cases[] = {
        {"unreadable entry", "a=" + path("a.txt") + "\nb=" + path("empty.txt") + "\n", "Error !"},
        {"missing file", "z=" + path("nothing.txt") + "\n", "Error !"},
        {"name too long", longName + "=" + path("a.txt") + "\n",
         "Cannot add \"" + path("a.txt") + "\" as \"" + longName + "\": the name is too long.\n"},
        {"file larger than a pack entry", "huge=" + path("huge.bin") + "\n",
         "Cannot add \"" + path("huge.bin") + "\" as \"huge\": the file is larger than a pack entry may be.\n"},
        {"no memory for a file", "a=" + path("a.txt") + "\nb=" + path("big.txt") + "\n", "Error !", 4999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put("bad.txt", c.list);
        std::string out;
        MemoryShort shortOf(c.memory);
        EXPECT_EQ(tool({"-f=" + path("p.bin"), "-a=" + path("bad.txt")}, &out), ResWriter::WriteFailed);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_NE(out.find("Error while writing resources...\n"), std::string::npos) << out;
        EXPECT_EQ(fs::file_size(path("p.bin")), sizeBefore);
        EXPECT_EQ(names("p.bin"), std::vector<std::string>{"old"});
    }
}

// What a POSIX shell sees: the low 8 bits of the status, so 300 arrives as 44.
TEST_F(ResWriterTest, ProcessExitStatusIsTheLowByte)
{
    struct Case {
        std::vector<std::string> args;
        int shellStatus;
    };
    put("list.txt", "a=" + path("a.txt") + "\n");
    const Case cases[] = {
        {{"-f=" + path("none.bin")}, 44},
        {{"-f=" + path("none.bin"), "-a=" + path("list.txt")}, 201},
        {{}, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"prog", "/resWriter"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        std::fflush(stdout);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            const int status = Game::main(int(argv.size()), argv.data());
            std::fflush(stdout);
            _exit(status);
        }
        int wstatus = 0;
        ASSERT_EQ(waitpid(child, &wstatus, 0), child);
        ASSERT_TRUE(WIFEXITED(wstatus));
        EXPECT_EQ(WEXITSTATUS(wstatus), c.shellStatus);
    }
}

} // namespace

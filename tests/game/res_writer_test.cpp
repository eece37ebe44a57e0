// res_writer_test.cpp -- the pack tool: arguments, statuses (and what a shell
// sees of them), the properties list, a write-then-list round trip, a failed
// write that leaves the pack it had readable, and a pack written on a desktop
// without touching it.
#include "game/entry.h"
#include "game/res_writer.h"

#include "engine/data/pack_format.h"
#include "engine/data/pack_reader.h"
#include "program_run.h"
#include "tests/memory_short.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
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

    // Runs Game::main with "/resWriter" and args in a process of its own, its
    // output dropped, which ends with exitWith(main's result). The process's
    // exit code; -1 when it did not end by exiting.
    static int mainInChild(std::vector<std::string> args, int (*exitWith)(int status))
    {
        args.insert(args.begin(), {"prog", "/resWriter"});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            const int status = Game::main(int(argv.size()), argv.data());
            std::fflush(stdout);
            _exit(exitWith(status));
        }
        int wstatus = 0;
        if (child < 0 || !waitForChild(child, wstatus, "the game's main in a process of its own to end") ||
            !WIFEXITED(wstatus))
            return -1;
        return WEXITSTATUS(wstatus);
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
    for (const Case& c : cases)
        EXPECT_EQ(mainInChild(c.args, [](int status) { return status; }), c.shellStatus);
}

// A listening socket standing for a desktop's service (its display, its
// session bus) that nothing should reach: every connection is counted and
// closed at once, so that a caller gives up at once instead of waiting.
class Doorbell {
public:
    // A Unix socket at path.
    explicit Doorbell(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        start(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    }
    // TCP on 127.0.0.1 at the first free X display port from display 100 on;
    // display() names it as DISPLAY does.
    Doorbell() : fd_(socket(AF_INET, SOCK_STREAM, 0))
    {
        bool bound = false;
        for (number_ = 100; number_ < 200 && !bound; ++number_) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(uint16_t(6000 + number_));
            bound = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        }
        --number_;
        start(bound);
    }
    ~Doorbell()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        close(fd_);
    }
    Doorbell(const Doorbell&) = delete;
    Doorbell& operator=(const Doorbell&) = delete;

    std::string display() const { return "127.0.0.1:" + std::to_string(number_); }
    int rings() const { return rings_; }

private:
    void start(bool bound)
    {
        ASSERT_TRUE(bound && listen(fd_, 16) == 0) << std::strerror(errno);
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                if (poll(&p, 1, 20) > 0) {
                    const int caller = accept(fd_, nullptr, nullptr);
                    if (caller >= 0) {
                        ++rings_;
                        close(caller);
                    }
                }
            }
        });
    }

    int fd_;
    int number_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> rings_{0};
    std::thread thread_;
};

// The build runs the sanitized program to write its packs, and a build may
// run on a desktop: a display at hand, a session bus named or found through
// the display, no suppressions for what the desktop's libraries keep. Writing
// a pack used to start SDL (the game's pads), whose session-bus library
// LeakSanitizer then found holding 1,032 bytes: every pack step failed. Now
// the pack comes out, nothing is said on stderr, and no service is called.
TEST_F(ResWriterTest, ProgramWritesAPackOnADesktopWithoutTouchingIt)
{
    put("a.txt", "alpha");
    put("list.txt", "a=a.txt\n");
    Doorbell display;
    Doorbell bus(path("bus"));
    const struct {
        const char* what;
        std::string busAddress, runtimeFolder;
    } cases[] = {
        {"a session bus named", "unix:path=" + path("bus"), ""},
        {"one in the runtime folder", "", dir_},
        {"none: looked for through the display", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put("p.bin", "");
        const GameTest::ProgramRun run =
            GameTest::start(TM_GAME_PROGRAM, dir_,
                            {{"DISPLAY", display.display()},
                             {"DBUS_SESSION_BUS_ADDRESS", c.busAddress},
                             {"XDG_RUNTIME_DIR", c.runtimeFolder},
                             {"WAYLAND_DISPLAY", ""},
                             {"SDL_VIDEODRIVER", ""},
                             {"SDL_AUDIODRIVER", ""},
                             {"ASAN_OPTIONS", ""},
                             {"LSAN_OPTIONS", ""},
                             {"UBSAN_OPTIONS", ""}},
                            GameTest::kHangSeconds, {"/resWriter", "-f=p.bin", "-a=list.txt"});
        ASSERT_TRUE(run.ended) << "still running after " << run.seconds << " s";
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(names("p.bin"), std::vector<std::string>{"a"});
    }
    EXPECT_EQ(display.rings(), 0) << "the display was called";
    EXPECT_EQ(bus.rings(), 0) << "the session bus was called";
}

// Whatever the environment: after the tool wrote a pack, no part of SDL is
// started (pads, events, display, audio), asked of SDL itself in a process
// of the tool's own.
TEST_F(ResWriterTest, WritingAPackStartsNothingOfSdl)
{
    put("a.txt", "alpha");
    put("list.txt", "a=" + path("a.txt") + "\n");
    put("p.bin", "");
    const int code = mainInChild({"-f=" + path("p.bin"), "-a=" + path("list.txt")}, [](int status) {
        using WasInit = uint32_t (*)(uint32_t);
        const auto wasInit = reinterpret_cast<WasInit>(dlsym(RTLD_DEFAULT, "SDL_WasInit"));
        return status != 0 ? 1 : wasInit == nullptr ? 2 : wasInit(0) != 0 ? 3 : 0;
    });
    EXPECT_NE(code, 1) << "the pack was not written";
    EXPECT_NE(code, 2) << "SDL_WasInit not found";
    EXPECT_NE(code, 3) << "SDL was started";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(names("p.bin"), std::vector<std::string>{"a"});
}

} // namespace

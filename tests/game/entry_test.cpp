// entry_test.cpp -- the game program started as a player would start it, in a
// process of its own: without a display it says why in one line and ends at
// once with the window-failure result, leaving its folder as it was.
#include "tests/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    bool ended = false;  // false: still running at the deadline, and killed
    int status = -1;     // the exit code
    std::string errors;  // what it wrote to stderr
    double seconds = 0;
};

// Starts program in folder with the given environment changes (an empty value
// unsets the variable) and waits at most 20 s for it.
ProgramRun start(const std::string& program, const std::string& folder,
          const std::vector<std::pair<std::string, std::string>>& environment)
{
    int pipeFds[2];
    ProgramRun run;
    if (pipe(pipeFds) != 0)
        return run;
    const auto began = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);  // its own group: whatever it starts ends with it
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        for (const auto& [name, value] : environment) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    int status = 0;
    char buffer[4096];
    for (;;) {
        ssize_t n;
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
            run.errors.append(buffer, size_t(n));
        if (waitpid(child, &status, WNOHANG) == child) {
            run.ended = true;
            break;
        }
        if (std::chrono::steady_clock::now() - began > std::chrono::seconds(20)) {
            kill(-child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        run.errors.append(buffer, size_t(n));
    close(pipeFds[0]);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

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
        const ProgramRun run = start(program, folder.file(""),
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

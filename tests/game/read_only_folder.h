// read_only_folder.h -- a test body run in a child process to which a folder
// is read-only, as a player meets a game in a folder of the system, whether
// the tests run as root or not.
#pragma once
#include "tests/wait_guard.h"

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace GameTest {

// What a child process printed on its standard output, and its exit code
// (-1 when it did not end on its own).
struct ChildRun {
    std::string printed;
    int status = -1;
};

// Runs body in a child process to which folder is read-only, as it is to a
// player whose game lies in a folder of the system: root, whom permissions
// do not stop, runs it as the user nobody (65534) with the folder open for
// reading only; any other user runs it with the folder's write permission
// taken away. body's result is the child's exit code.
inline ChildRun runWithoutWriteAccess(const std::string& folder, const std::function<int()>& body)
{
    namespace fs = std::filesystem;
    ChildRun run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    const bool root = geteuid() == 0;
    fs::permissions(folder, root ? fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec
                                 : fs::perms::owner_read | fs::perms::owner_exec);
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        if (root && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(100);
        const int status = body();
        std::fflush(stdout);
        _exit(status);
    }
    close(out[1]);
    // What it prints until it ends; one that has not ended by the guard is
    // killed, and the test fails by name.
    char buffer[4096];
    const auto end = waitGuardEnd();
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, waitGuardMsLeft(end)) <= 0) {
            if (waitGuardPassed(end, "the child without write access to end")) {
                if (pid > 0)
                    kill(pid, SIGKILL);
                break;
            }
            continue;
        }
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        run.printed.append(buffer, size_t(n));
    }
    close(out[0]);
    int status = 0;
    if (pid > 0 && waitForChild(pid, status, "the child without write access to end") && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    fs::permissions(folder, fs::perms::owner_all);
    return run;
}

} // namespace GameTest

// program_run.h -- the game program started as a player would start it, in a
// process (and process group) of its own, with what it writes to stderr and
// the status it ends with.
#pragma once
#include "tests/wait_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace GameTest {

struct ProgramRun {
    bool ended = false;  // false: still running at the deadline, and killed
    int status = -1;     // the exit code
    std::string errors;  // what it wrote to stderr
    double seconds = 0;
};

// A started program, until finish() has waited for it.
struct RunningProgram {
    pid_t pid = -1;
    int errorsFd = -1;
    std::chrono::steady_clock::time_point began;
};

// Starts program in folder with the given environment changes (an empty value
// unsets the variable) and arguments; pid -1 when it could not be started.
inline RunningProgram launch(const std::string& program, const std::string& folder,
                             const std::vector<std::pair<std::string, std::string>>& environment,
                             std::vector<std::string> arguments = {})
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    RunningProgram running;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return running;
    running.began = std::chrono::steady_clock::now();
    running.pid = fork();
    if (running.pid == 0) {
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
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    if (running.pid < 0) {
        close(pipeFds[0]);
        return running;
    }
    fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    running.errorsFd = pipeFds[0];
    return running;
}

// How long a program may run before it is taken for hung: the guard of the
// tests' waits, so that a program that would never end is killed with its
// group rather than outlive its test.
constexpr int kHangSeconds = int(std::chrono::seconds(kWaitGuard).count());

// Waits until the program ends, at most `seconds` after its start; a program
// still running then is killed with its whole group.
inline ProgramRun finish(RunningProgram& running, int seconds = kHangSeconds)
{
    ProgramRun run;
    if (running.pid < 0)
        return run;
    int status = 0;
    char buffer[4096];
    for (;;) {
        ssize_t n;
        while ((n = read(running.errorsFd, buffer, sizeof buffer)) > 0)
            run.errors.append(buffer, size_t(n));
        if (waitpid(running.pid, &status, WNOHANG) == running.pid) {
            run.ended = true;
            break;
        }
        if (std::chrono::steady_clock::now() - running.began > std::chrono::seconds(seconds)) {
            kill(-running.pid, SIGKILL);
            waitpid(running.pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ssize_t n;
    while ((n = read(running.errorsFd, buffer, sizeof buffer)) > 0)
        run.errors.append(buffer, size_t(n));
    close(running.errorsFd);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - running.began).count();
    running = RunningProgram{};
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// launch, then finish.
inline ProgramRun start(const std::string& program, const std::string& folder,
                        const std::vector<std::pair<std::string, std::string>>& environment, int seconds = kHangSeconds,
                        std::vector<std::string> arguments = {})
{
    RunningProgram running = launch(program, folder, environment, std::move(arguments));
    return finish(running, seconds);
}

} // namespace GameTest

// service_program.h -- the tmelquist-service program itself, started as an
// operator would on an ephemeral port of 127.0.0.1, its log in a file, and
// ended by a signal: for the test that kills it and for the load program.
#pragma once
#include "../guard_time.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class ServiceProgram {
public:
    // Starts program on the database; port() is 0 when it did not come up.
    // With descriptors given, the program may open no more files than that,
    // as under a low hard limit of the system.
    ServiceProgram(const std::string& program, const std::string& database, const std::string& log = "/dev/null",
                   int descriptors = 0)
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string limit = "ulimit -n " + std::to_string(descriptors) + " && exec \"$0\" \"$@\"";
        const char* plain[] = {program.c_str(), "--port", "0", "--database", database.c_str(), nullptr};
        const char* limited[] = {"/bin/sh", "-c", limit.c_str(), program.c_str(), "--port", "0",
                                 "--database", database.c_str(), nullptr};
        const char* const* argv = descriptors > 0 ? limited : plain;
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // "tmelquist-service: listening on 127.0.0.1:PORT, announcing ...",
        // waited for no longer than the tests' guard.
        pollfd ready{out[0], POLLIN, 0};
        const int guardMs = int(std::chrono::milliseconds(kWaitGuard).count());
        FILE* text = fdopen(out[0], "r");
        char line[256] = {};
        if (pid_ > 0 && text != nullptr && ::poll(&ready, 1, guardMs) > 0 &&
            std::fgets(line, sizeof line, text) != nullptr) {
            const char* at = std::strstr(line, "127.0.0.1:");
            if (at != nullptr)
                port_ = uint16_t(std::atoi(at + 10));
        }
        if (text != nullptr)
            std::fclose(text);
        if (pid_ > 0 && port_ == 0) {
            std::fprintf(stderr, "%s did not say where it listens\n", program.c_str());
            stop(SIGKILL);
        }
    }
    ~ServiceProgram() { stop(SIGTERM); }
    ServiceProgram(const ServiceProgram&) = delete;
    ServiceProgram& operator=(const ServiceProgram&) = delete;

    uint16_t port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    // Sends the signal (SIGKILL: no chance to finish anything) and waits for
    // the end; a program still running after the tests' guard is killed, and
    // says so.
    void stop(int signal)
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, signal);
        const auto end = std::chrono::steady_clock::now() + kWaitGuard;
        while (waitpid(pid_, nullptr, WNOHANG) != pid_) {
            if (std::chrono::steady_clock::now() >= end) {
                std::fprintf(stderr, "the service did not end within %d minutes of signal %d: killed\n",
                             int(kWaitGuard.count()), signal);
                ::kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                break;
            }
            ::usleep(1000);
        }
        pid_ = -1;
    }
    // Sends the signal and returns; ended() tells when the program has gone.
    void signal(int signal)
    {
        if (pid_ > 0)
            ::kill(pid_, signal);
    }
    // Whether the program has ended, without waiting for it.
    bool ended()
    {
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_)
            pid_ = -1;
        return pid_ <= 0;
    }

private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

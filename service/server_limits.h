// server_limits.h -- what the service allows its connections: how many, for
// how long before their request is in, and the threads that serve them.
#pragma once
#include <chrono>
#include <functional>

struct ServerLimits {
    // A connection must send its first bytes within this time of its
    // connection, the head of its request (the lines up to the empty one)
    // within the second, its whole request within the third, or it is closed.
    // The game sends its whole request, some hundred bytes, at once.
    std::chrono::milliseconds firstBytesTime{2000};
    std::chrono::milliseconds headTime{4000};
    std::chrono::milliseconds requestTime{10000};
    // Connections open at once from one address; further ones are closed at once.
    unsigned connectionsPerAddress = 16;
    // Connections open at once in all; past it the oldest connection whose
    // request is not in yet is closed to make room for the new one.
    unsigned connections = 4000;
    // Threads that handle the connections.
    unsigned connectionThreads = 2;
    // Workers for uploads and downloads (password hashing, writes); 0: half the cores, at least 2.
    unsigned accountWorkers = 0;
    // Workers for the ranking pages.
    unsigned rankingWorkers = 2;
    // How long a worker's write waits for another program's lock on the
    // database before its request fails.
    std::chrono::milliseconds databaseWait{5000};
    // The clock of the times above and of the log's seconds; tests drive their own.
    std::function<std::chrono::steady_clock::time_point()> clock = std::chrono::steady_clock::now;
};

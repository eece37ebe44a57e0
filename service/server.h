// server.h -- the service's network side over GNU libmicrohttpd: a pool of
// connection threads (epoll), a limit of connections per address and in all,
// a time by which a request must have arrived whole, a cap on its size; the
// answers themselves are worked out by worker threads, so that no password
// hash or database write holds up the connections. Each connection carries
// one request, gets one answer and is closed.
#pragma once
#include "service/service.h"
#include "service/work_pool.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>

struct MHD_Daemon;

struct ServerLimits {
    // A request must arrive whole within this time of its connection; an idle
    // or dribbling connection is closed then.
    std::chrono::milliseconds requestTime{10000};
    // Connections open at once from one address; further ones are closed at once.
    unsigned connectionsPerAddress = 16;
    // Connections open at once in all.
    unsigned connections = 4000;
    // Threads that handle the connections.
    unsigned connectionThreads = 2;
    // Workers for uploads and downloads (password hashing, writes); 0: half the cores, at least 2.
    unsigned accountWorkers = 0;
    // Workers for the ranking pages.
    unsigned rankingWorkers = 2;
};

class ServiceServer {
public:
    explicit ServiceServer(Service& service, ServerLimits limits = ServerLimits());
    ~ServiceServer();
    ServiceServer(const ServiceServer&) = delete;
    ServiceServer& operator=(const ServiceServer&) = delete;

    // Opens the workers' database connections and listens on a dotted IPv4
    // address and port (0: any free port); false on failure.
    bool start(const std::string& address, uint16_t port);
    // The port listened on; 0 when not listening.
    uint16_t port() const { return port_; }
    // Answers the requests already read, then closes every connection.
    void stop();

    // One connection and one request; kept in the .cpp.
    struct Link;
    struct Exchange;

private:
    friend struct Callbacks;

    // Closes the connections whose request has not arrived whole in time.
    void cutLateConnections();

    Service& service_;
    ServerLimits limits_;
    MHD_Daemon* daemon_ = nullptr;
    uint16_t port_ = 0;
    WorkPool accounts_;
    WorkPool rankings_;
    std::atomic<int> waiting_{0}; // requests with a worker, not answered yet

    std::mutex linksMutex_;
    std::unordered_set<Link*> links_;
    std::thread cutter_;
    std::condition_variable cutterWake_;
    bool stopping_ = false;
};

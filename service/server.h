// server.h -- the service's network side: its doorway lets connections in
// within their limits and times, GNU libmicrohttpd's pool of connection
// threads (epoll) reads each request, with a cap on its size; the answers
// themselves are worked out by worker threads, taking turns address by
// address, so that no password hash or database write holds up the
// connections, and written as soon as they are. Each connection carries one
// request, gets one answer and is closed.
#pragma once
#include "service/doorway.h"
#include "service/server_limits.h"
#include "service/service.h"
#include "service/work_pool.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

struct MHD_Daemon;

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
    // The open files the service needs under these limits.
    static unsigned descriptorsNeeded(const ServerLimits& limits);

    // Where the requests stand, for whoever waits on the service (its tests):
    // how many were read whole and answered, queued or turned away, the
    // uploads' and downloads' jobs being run, and of them the new
    // nicknames' claims (turns of the sign-ups' own queue).
    struct Counts {
        uint64_t requestsRead = 0;
        size_t accountJobsRunning = 0;
        size_t signUpsRunning = 0;
    };
    Counts counts() const;

    // One connection and one request; kept in the .cpp.
    struct Link;
    struct Exchange;

private:
    friend struct Callbacks;

    Service& service_;
    ServerLimits limits_;
    std::unique_ptr<Doorway> doorway_;
    MHD_Daemon* daemon_ = nullptr;
    uint16_t port_ = 0;
    WorkPool accounts_;
    WorkPool rankings_;
    std::atomic<int> suspended_{0};    // connections the library has given a worker, not yet back
    std::atomic<uint64_t> numbers_{0}; // the last number a request waits under
    std::atomic<uint64_t> requestsRead_{0};
};

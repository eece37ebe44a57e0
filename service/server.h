// server.h -- the service's network side: one listening socket and up to 64
// connections served from one thread; each connection carries one request,
// gets one answer and is closed.
#pragma once
#include "engine/platform/sockets.h"
#include "service/service.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class ServiceServer {
public:
    // Connections beyond this are closed as soon as they are accepted.
    static constexpr size_t kMaxConnections = 64;
    // A request must arrive whole within this time of its connection.
    static constexpr std::chrono::milliseconds kRequestTime{10000};

    explicit ServiceServer(Service& service, std::chrono::milliseconds requestTime = kRequestTime)
        : service_(service), requestTime_(requestTime)
    {
    }
    ~ServiceServer();
    ServiceServer(const ServiceServer&) = delete;
    ServiceServer& operator=(const ServiceServer&) = delete;

    // Listens on a dotted IPv4 address and port (0: any free port); false on failure.
    bool listen(const std::string& address, uint16_t port);
    // The port listened on; 0 when not listening.
    uint16_t port() const;
    // Serves until stop becomes true, looking at it at least every 100 ms.
    void run(const std::atomic<bool>& stop);
    // Waits at most waitMs for traffic and serves what came.
    void step(int waitMs);
    // Closes every connection and the listening socket.
    void closeAll();

private:
    struct Connection {
        Platform::Socket socket = Platform::kNoSocket;
        std::string buffer;
        std::chrono::steady_clock::time_point deadline;
        size_t drainTo = 0;   // over-long request: bytes to drop before refusing it
        size_t received = 0;  // bytes received so far
    };

    void acceptOne();
    // Reads what arrived; true when the connection is finished (answered or gone).
    bool receive(Connection& connection);
    // Sends the whole answer text, then closes the connection.
    void answer(Connection& connection, const std::string& text);

    Service& service_;
    std::chrono::milliseconds requestTime_;
    Platform::Socket listener_ = Platform::kNoSocket;
    std::vector<Connection> connections_;
};

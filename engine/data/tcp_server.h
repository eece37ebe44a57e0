// tcp_server.h -- the engine's polled TCP server: one listening socket and up to
// 32 clients, known by ids 1..32, served by one call per frame.
#pragma once
#include "engine/platform/sockets.h"

#include <array>
#include <cstdint>
#include <string>

class TcpServer {
public:
    TcpServer();
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    // Listens on the port (0: the system picks one, see port()) on every local
    // address, or on 127.0.0.1 alone. A listener already open is closed first.
    // False, not listening, when the socket, bind or listen fails.
    bool listen(uint16_t port, bool loopbackOnly = false);
    // The port being listened on; 0 when not listening.
    uint16_t port() const;
    // Waits up to 16 ms. Returns the lowest id whose data arrived (up to 256
    // bytes into output), else accepts at most one connection and returns 0.
    int poll(std::string* output = nullptr);
    // One send of the whole data. Empty data or an id outside 1..32: true.
    // A free id: false. An error closes that client and gives false.
    bool sendTo(const std::string& data, int id);
    // Shuts down and closes the client; nothing for a free id or one outside 1..32.
    void closeClient(int id);
    // Whether the id (1..32) holds a connection; false outside 1..32.
    bool isClientConnected(int id) const;
    static constexpr int maxClients() { return kMaxClients; }
    bool isListening() const { return listener_ != -1; }
    // Closes every client, then the listening socket.
    void closeAll();

private:
    static constexpr int kMaxClients = 32;
    // Accepts one connection into the lowest free id, or closes it when all are taken.
    void acceptOne();

    Platform::Socket listener_;
    std::array<Platform::Socket, kMaxClients> clients_;
};

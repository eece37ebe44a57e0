// tcp_client.h -- one polled TCP connection: connecting and sending block,
// receiving waits at most 16 ms and takes at most 256 bytes per call.
#pragma once
#include "engine/platform/sockets.h"

#include <cstdint>
#include <string>

class TcpClient {
public:
    TcpClient() = default;
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    bool isOpen() const { return socket_ != Platform::kNoSocket; }
    // Whether the last connection ended by the peer's orderly close, which a
    // receive found. False while open, after a connect, and when an error or
    // our own close ended it: only the peer's end can end its data stream.
    bool peerEnded() const { return peerEnded_; }
    // Shuts the connection down both ways and releases it; nothing when closed.
    void close();
    // Connects to "host" (port 80) or "host:port" (port 1..65535); false, closed, on failure.
    bool connect(const char* text);
    // Connects to a dotted IPv4 address and a port taken as 16 bits; false, closed, on failure.
    bool connectAddress(const char* text, int port);
    // One send of the whole data. Empty data: true. Closed: false. An error closes.
    bool send(const std::string& data);
    // Empties output, waits up to 16 ms and takes up to 256 bytes into it. True when
    // bytes arrived; the peer closing or an error (a reset, a failed wait) closes
    // the client, and peerEnded() tells the two apart.
    bool receive(std::string* output = nullptr);

private:
    // Creates the socket, switches no-delay on and connects; closes on failure.
    bool open(uint32_t address, uint16_t port);

    Platform::Socket socket_ = Platform::kNoSocket;
    bool peerEnded_ = false;
};

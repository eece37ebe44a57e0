// loopback.h -- helpers for network tests: a TcpServer on 127.0.0.1 with an
// ephemeral port, and bounded polling loops.
#pragma once
#include "engine/data/tcp_client.h"
#include "engine/data/tcp_server.h"

#include <gtest/gtest.h>
#include <string>

namespace loopback {

// "127.0.0.1:<port>" of a listening server.
inline std::string address(const TcpServer& server)
{
    return "127.0.0.1:" + std::to_string(server.port());
}

// Polls until the id is connected; false after the bound (each poll waits at most 16 ms).
inline bool acceptInto(TcpServer& server, int id, int polls = 100)
{
    for (int i = 0; i < polls && !server.isClientConnected(id); ++i)
        server.poll();
    return server.isClientConnected(id);
}

// Connects a client to the server and has the server accept it into the id.
inline bool connect(TcpServer& server, TcpClient& client, int id)
{
    return client.connect(address(server).c_str()) && acceptInto(server, id);
}

// Polls until some client delivers data; its id (0 after the bound).
inline int pollData(TcpServer& server, std::string& data, int polls = 100)
{
    for (int i = 0; i < polls; ++i) {
        if (int id = server.poll(&data))
            return id;
    }
    return 0;
}

// Receives until want bytes arrived or the client closed; checks each chunk's size.
inline std::string receiveBytes(TcpClient& client, size_t want, int calls = 200)
{
    std::string all, chunk;
    for (int i = 0; i < calls && all.size() < want && client.isOpen(); ++i) {
        if (client.receive(&chunk)) {
            EXPECT_LE(chunk.size(), 256u);
            all += chunk;
        }
    }
    return all;
}

} // namespace loopback

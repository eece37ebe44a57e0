// loopback.h -- helpers for network tests: a TcpServer on 127.0.0.1 with an
// ephemeral port, and polling loops that wait, however long the machine
// makes them (ctest's time-out ends a wait that never would).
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

// Polls until the id is connected.
inline bool acceptInto(TcpServer& server, int id)
{
    while (!server.isClientConnected(id))
        server.poll();
    return true;
}

// Connects a client to the server and has the server accept it into the id.
inline bool connect(TcpServer& server, TcpClient& client, int id)
{
    return client.connect(address(server).c_str()) && acceptInto(server, id);
}

// Polls until some client delivers data; its id.
inline int pollData(TcpServer& server, std::string& data)
{
    for (;;) {
        if (int id = server.poll(&data))
            return id;
    }
}

// Receives until want bytes arrived or the client closed; checks each chunk's size.
inline std::string receiveBytes(TcpClient& client, size_t want)
{
    std::string all, chunk;
    while (all.size() < want && client.isOpen()) {
        if (client.receive(&chunk)) {
            EXPECT_LE(chunk.size(), 256u);
            all += chunk;
        }
    }
    return all;
}

} // namespace loopback

// loopback.h -- helpers for network tests: a TcpServer on 127.0.0.1 with an
// ephemeral port, polling loops and HTTP requests that wait however long the
// machine makes them, up to the guard of the tests' waits, which fails the
// test by name.
#pragma once
#include "engine/data/http_client.h"
#include "engine/data/tcp_client.h"
#include "engine/data/tcp_server.h"
#include "tests/wait_guard.h"

#include <gtest/gtest.h>
#include <string>

namespace loopback {

// "127.0.0.1:<port>" of a listening server.
inline std::string address(const TcpServer& server)
{
    return "127.0.0.1:" + std::to_string(server.port());
}

// Polls until the id is connected; false past the guard.
inline bool acceptInto(TcpServer& server, int id)
{
    const std::string what = "the server to accept a client as id " + std::to_string(id);
    const auto end = waitGuardEnd();
    while (!server.isClientConnected(id)) {
        if (waitGuardPassed(end, what))
            return false;
        server.poll();
    }
    return true;
}

// Connects a client to the server and has the server accept it into the id.
inline bool connect(TcpServer& server, TcpClient& client, int id)
{
    return client.connect(address(server).c_str()) && acceptInto(server, id);
}

// Polls until some client delivers data; its id (0 past the guard).
inline int pollData(TcpServer& server, std::string& data)
{
    const auto end = waitGuardEnd();
    for (;;) {
        if (int id = server.poll(&data))
            return id;
        if (waitGuardPassed(end, "data from a client of the server"))
            return 0;
    }
}

// Receives until want bytes arrived or the client closed; checks each chunk's
// size. What arrived, also when the guard passed first.
inline std::string receiveBytes(TcpClient& client, size_t want)
{
    std::string all, chunk;
    const std::string what = std::to_string(want) + " bytes or the peer's end";
    const auto end = waitGuardEnd();
    while (all.size() < want && client.isOpen()) {
        if (waitGuardPassed(end, what))
            break;
        if (client.receive(&chunk)) {
            EXPECT_LE(chunk.size(), 256u);
            all += chunk;
        }
    }
    return all;
}

// HttpClient::request with the guard for its time-out: true when the server
// ended the answer in order. One it never ends fails the test, named, once the
// guard has passed (the time-out is a second longer, so that it has).
inline bool httpRequest(const std::string& url, std::string& response, const std::string& extraHeaders = "",
                        const std::string& body = "")
{
    const auto end = waitGuardEnd();
    const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(kWaitGuard + std::chrono::seconds(1));
    const bool ended = HttpClient::request(url, response, extraHeaders, body, uint32_t(timeout.count()));
    if (!ended)
        waitGuardPassed(end, "the answer to " + url);
    return ended;
}

} // namespace loopback

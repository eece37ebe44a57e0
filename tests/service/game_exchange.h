// game_exchange.h -- one exchange with the service over the game's own
// TcpClient, read until the service closes, under the guard of the tests' waits.
#pragma once
#include "../wait_guard.h"
#include "engine/data/tcp_client.h"

#include <string>

namespace GameSide {

// Sends the request and collects the answer until the service closes; past
// the guard the test fails, naming the request's host, with what came.
inline std::string exchange(const std::string& host, const std::string& request)
{
    TcpClient client;
    std::string all, chunk;
    if (!client.connect(host.c_str()) || !client.send(request))
        return "";
    const std::string what = "the service at " + host + " to answer and close";
    const auto end = waitGuardEnd();
    while (client.isOpen() && !waitGuardPassed(end, what)) {
        if (client.receive(&chunk))
            all += chunk;
    }
    return all;
}

} // namespace GameSide

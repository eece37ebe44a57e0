// service_server.h -- a stand-in for the game's web service on 127.0.0.1: it
// takes whole HTTP requests on a thread of its own, records their exact bytes
// and answers each through the test's handler.
#pragma once
#include "engine/data/tcp_server.h"
#include "tests/wait_guard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace GameTest {

// What the server does with one request.
struct Reply {
    std::string bytes;
    bool close = true;  // false: the connection stays open after the bytes
};

class ServiceServer {
public:
    using Handler = std::function<Reply(const std::string& request)>;

    explicit ServiceServer(Handler handler) : handler_(std::move(handler))
    {
        EXPECT_TRUE(server_.listen(0, true));
        thread_ = std::thread([this] { run(); });
    }
    ~ServiceServer()
    {
        stop_ = true;
        thread_.join();
    }
    ServiceServer(const ServiceServer&) = delete;
    ServiceServer& operator=(const ServiceServer&) = delete;

    // "127.0.0.1:<port>".
    std::string address() const { return "127.0.0.1:" + std::to_string(server_.port()); }
    // Every complete request so far, in the order they arrived.
    std::vector<std::string> requests()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    // Waits until n requests have come; false, failed by name, past the guard.
    bool waitForRequests(size_t n)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return waitNotified("the stand-in service to take " + std::to_string(n) + " requests", arrived_, lock,
                            [&] { return requests_.size() >= n; });
    }
    // Closes every connection still open (a server that answered and kept it).
    void closeOpen() { closeAll_ = true; }

    // A raw HTTP answer carrying body.
    static std::string http(const std::string& body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }

private:
    // A request is whole once its head has ended and its body holds the
    // bytes the head announces.
    static bool complete(const std::string& data)
    {
        size_t end = data.find("\r\n\r\n");
        if (end == std::string::npos)
            return false;
        size_t length = 0;
        size_t at = data.find("Content-Length: ");
        if (at != std::string::npos && at < end)
            length = size_t(std::strtoul(data.c_str() + at + 16, nullptr, 10));
        return data.size() >= end + 4 + length;
    }

    void run()
    {
        // Serves until the test ends it, however long the test takes.
        std::map<int, std::string> pending;
        std::string data;
        while (!stop_) {
            if (closeAll_.exchange(false)) {
                for (int id = 1; id <= TcpServer::maxClients(); ++id)
                    server_.closeClient(id);
                pending.clear();
            }
            int id = server_.poll(&data);
            if (id == 0)
                continue;
            std::string& request = pending[id];
            request += data;
            if (!complete(request))
                continue;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request);
            }
            arrived_.notify_all();
            Reply reply = handler_(request);
            server_.sendTo(reply.bytes, id);
            if (reply.close)
                server_.closeClient(id);
            pending.erase(id);
        }
    }

    TcpServer server_;
    Handler handler_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> closeAll_{false};
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

} // namespace GameTest

// misbehaving_server.h -- a loopback HTTP server that takes each request whole
// and then answers it badly: some bytes, then a close, a reset, or a stall
// during which it moves the driven clock on.
#pragma once
#include "engine/platform/clock.h"
#include "tests/raw_socket.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

class MisbehavingServer {
public:
    // What follows the bytes: an orderly close, a reset (the connection
    // aborted), or a stall that holds the connection open and moves the
    // driven clock half a second every few milliseconds until the game hangs up.
    enum class End { Close, Reset, Stall };

    MisbehavingServer(std::string bytes, End end) : bytes_(std::move(bytes)), end_(end)
    {
        listener_ = RawSocket::listenOnLoopback(port_);
        EXPECT_GE(listener_, 0);
        thread_ = std::thread([this] { run(); });
    }
    ~MisbehavingServer()
    {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    MisbehavingServer(const MisbehavingServer&) = delete;
    MisbehavingServer& operator=(const MisbehavingServer&) = delete;

    // "127.0.0.1:<port>".
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    // How many whole requests came.
    int requests() const { return requests_; }

private:
    static bool wholeRequest(const std::string& data) { return RawSocket::wholeHttpRequest(data); }
    static bool readable(int fd, int ms) { return RawSocket::readable(fd, ms); }

    void run()
    {
        // Serves until the test ends it, however long the test takes.
        while (!stop_) {
            if (!readable(listener_, 10))
                continue;
            int fd = ::accept(listener_, nullptr, nullptr);
            if (fd >= 0)
                serve(fd);
        }
    }

    void serve(int fd)
    {
        std::string request;
        char chunk[4096];
        while (!stop_ && !wholeRequest(request)) {
            if (!readable(fd, 10))
                continue;
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            request.append(chunk, size_t(n));
        }
        if (wholeRequest(request)) {
            ++requests_;
            RawSocket::sendAll(fd, bytes_);
        }
        if (end_ == End::Reset) {
            // A reset drops what the system has not sent yet: the bytes are
            // all in the client's hands first.
            int unsent = 0;
            while (::ioctl(fd, SIOCOUTQ, &unsent) == 0 && unsent > 0 && !stop_)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            linger abort{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        // The game hangs up once its time has run out: the clock moves until it does.
        while (end_ == End::Stall && !stop_) {
            if (readable(fd, 5) && ::recv(fd, chunk, sizeof chunk, 0) <= 0)
                break;
            Platform::advanceDrivenClock(500 * 1000);
        }
        ::close(fd);
    }

    std::string bytes_;
    End end_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

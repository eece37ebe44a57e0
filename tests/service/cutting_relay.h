// cutting_relay.h -- a loopback relay between the game and the real service,
// as a network in between can be: it names itself as the service, passes each
// request on and each answer back, and cuts the uploads it is told to, by a
// reset of the game's connection either once the service has answered (the
// save stored, its answer lost) or before passing the request on (the upload
// never arrives). It keeps every upload it saw, to be replayed later.
#pragma once
#include "../raw_socket.h"
#include "../wait_guard.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CuttingRelay {
public:
    // What becomes of the next upload.
    enum class Cut { None, AfterTheAnswer, BeforeTheService };

    explicit CuttingRelay(uint16_t servicePort) : servicePort_(servicePort)
    {
        listener_ = RawSocket::listenOnLoopback(port_);
        EXPECT_GE(listener_, 0);
        thread_ = std::thread([this] { run(); });
    }
    ~CuttingRelay()
    {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    CuttingRelay(const CuttingRelay&) = delete;
    CuttingRelay& operator=(const CuttingRelay&) = delete;

    // "127.0.0.1:<port>".
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    // The next upload is cut so.
    void cutNextUpload(Cut cut)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cuts_.push_back(cut);
    }
    // Every upload request that came, whole, in order.
    std::vector<std::string> uploads() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return uploads_;
    }

private:
    // Reads from fd until done holds or the peer closes, under the guard.
    template <class Done>
    bool readInto(int fd, std::string& data, Done done, const char* what)
    {
        const auto end = waitGuardEnd();
        char chunk[4096];
        while (!stop_ && !done(data)) {
            if (waitGuardPassed(end, what))
                return false;
            if (!RawSocket::readable(fd, 10))
                continue;
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return n == 0;
            data.append(chunk, size_t(n));
        }
        return true;
    }

    void run()
    {
        // Serves until the test ends it, however long the test takes.
        while (!stop_) {
            if (!RawSocket::readable(listener_, 10))
                continue;
            int fd = ::accept(listener_, nullptr, nullptr);
            if (fd >= 0)
                serve(fd);
        }
    }

    // The service's whole answer to request; empty when it gave none.
    std::string askService(const std::string& request)
    {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at = RawSocket::loopback(servicePort_);
        std::string answer;
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && RawSocket::sendAll(fd, request))
            readInto(fd, answer, [](const std::string&) { return false; }, "the service's answer to the relay");
        if (fd >= 0)
            ::close(fd);
        return answer;
    }

    void serve(int fd)
    {
        std::string request;
        readInto(fd, request, RawSocket::wholeHttpRequest, "the game's request to the relay");
        Cut cut = Cut::None;
        if (request.rfind("GET /server.php", 0) == 0) {
            const std::string body = "<server>" + address() + "</server>";
            RawSocket::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        } else if (RawSocket::wholeHttpRequest(request)) {
            if (request.find("mode=set&") != std::string::npos) {
                std::lock_guard<std::mutex> lock(mutex_);
                uploads_.push_back(request);
                if (!cuts_.empty()) {
                    cut = cuts_.front();
                    cuts_.pop_front();
                }
            }
            if (cut != Cut::BeforeTheService) {
                const std::string answer = askService(request);
                if (cut == Cut::None)
                    RawSocket::sendAll(fd, answer);
            }
        }
        if (cut != Cut::None) {
            linger abort{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        ::close(fd);
    }

    const uint16_t servicePort_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::deque<Cut> cuts_;
    std::vector<std::string> uploads_;
    std::thread thread_;
};

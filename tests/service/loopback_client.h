// loopback_client.h -- a plain blocking TCP client for the service tests that
// connects from a chosen loopback address (127.0.0.2, ...), so that a test can
// be several peers at once, and can hold a connection open without a request.
#pragma once
#include "../wait_guard.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace Loopback {

// A connection to 127.0.0.1:port from source; closed with the object. An
// idle one does not wait for the service to take it: it only holds a place.
class Connection {
public:
    Connection(const std::string& source, uint16_t port, bool idle = false)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | (idle ? SOCK_NONBLOCK : 0), 0);
        sockaddr_in local{}, remote{};
        local.sin_family = remote.sin_family = AF_INET;
        remote.sin_port = htons(port);
        if (fd_ < 0 || inet_pton(AF_INET, source.c_str(), &local.sin_addr) != 1 ||
            inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr) != 1 ||
            ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            (::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 && !(idle && errno == EINPROGRESS)))
            close();
    }
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool open() const { return fd_ >= 0; }
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    // Ends the sending side only, as some tools do after a request; the answer still comes.
    void halfClose()
    {
        if (fd_ >= 0)
            ::shutdown(fd_, SHUT_WR);
    }
    // Whether nothing has arrived and the service has not closed, at this moment.
    bool quiet() const
    {
        pollfd p{fd_, POLLIN | POLLRDHUP, 0};
        return fd_ >= 0 && ::poll(&p, 1, 0) == 0;
    }
    bool send(const std::string& bytes)
    {
        return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // Sends bytes and ends the sending side in the same segment: the end
    // reaches the service with the request, never after it has read it.
    bool sendAndEnd(const std::string& bytes)
    {
        int one = 1;
        bool sent = fd_ >= 0 && ::setsockopt(fd_, IPPROTO_TCP, TCP_CORK, &one, sizeof one) == 0 && send(bytes);
        halfClose();
        return sent;
    }
    // Reads until the service closes; what arrived. The service answers in its
    // time, however slow the machine; past the guard of the tests' waits the
    // test fails, naming what, and the read ends with what came.
    std::string readAll(const std::string& what = "the service to answer and close the connection")
    {
        std::string all;
        const auto end = waitGuardEnd();
        while (fd_ >= 0) {
            if (waitGuardPassed(end, what))
                break;
            pollfd p{fd_, POLLIN, 0};
            int ready = ::poll(&p, 1, waitGuardMsLeft(end));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0)
                continue; // the guard has passed: said above
            if (ready < 0)
                break;
            char chunk[4096];
            ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) {
                closedByPeer_ = true;
                break;
            }
            all.append(chunk, size_t(n));
        }
        return all;
    }
    // Whether the last read ended because the service closed the connection.
    bool closedByPeer() const { return closedByPeer_; }
    // Whether the service closes the connection without sending a byte.
    bool closedUnanswered() { return readAll("the service to close the connection").empty() && closedByPeer_; }
    // Reads what has arrived, without waiting; appended to bytes.
    void readAvailable(std::string& bytes)
    {
        char chunk[4096];
        while (fd_ >= 0 && !closedByPeer_) {
            ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                return;
            if (n <= 0)
                closedByPeer_ = true;
            else
                bytes.append(chunk, size_t(n));
        }
    }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
    bool closedByPeer_ = false;
};

// One request from source, read until the service closes.
inline std::string exchange(const std::string& source, uint16_t port, const std::string& request)
{
    Connection connection(source, port);
    if (!connection.send(request))
        return "";
    return connection.readAll("the service to answer a request from " + source + " and close");
}

} // namespace Loopback

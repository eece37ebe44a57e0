// raw_socket.h -- the few socket steps the test servers that stand between
// the game and the network take themselves: a listener on loopback, a whole
// HTTP request told by its head, a wait for bytes, and a send of every byte.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace RawSocket {

// 127.0.0.1 at port (0: any).
inline sockaddr_in loopback(uint16_t port)
{
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(port);
    return at;
}

// A socket listening on loopback at a port of the system's choosing, which
// goes to port; -1 when one cannot be had.
inline int listenOnLoopback(uint16_t& port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at = loopback(0);
    socklen_t size = sizeof at;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&at), size) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    port = ntohs(at.sin_port);
    return fd;
}

// Whether data holds a whole request: its head, and the body its length gives.
inline bool wholeHttpRequest(const std::string& data)
{
    size_t end = data.find("\r\n\r\n");
    if (end == std::string::npos)
        return false;
    size_t at = data.find("Content-Length: ");
    size_t length = at != std::string::npos && at < end ? std::strtoul(data.c_str() + at + 16, nullptr, 10) : 0;
    return data.size() >= end + 4 + length;
}

// Whether fd became readable within ms.
inline bool readable(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

// Sends every byte; false when the peer went first.
inline bool sendAll(int fd, const std::string& bytes)
{
    for (size_t sent = 0; sent < bytes.size();) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

} // namespace RawSocket

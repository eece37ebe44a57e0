// sockets.cpp -- POSIX sockets behind the engine's TCP client and server.
#include "engine/platform/sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace Platform {

namespace {
// The address is taken already in network byte order, as inet_addr and getaddrinfo give it. Only
// the port is converted.
sockaddr_in ipv4(uint32_t address, uint16_t port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    sa.sin_port = htons(port);
    return sa;
}

// Sockets are file descriptors here; the handle type is wider than one.
int fd(Socket s) { return int(s); }
} // namespace

// POSIX sockets need no library setup, so startup succeeds and cleanup does nothing.
bool socketsStartup() { return true; }

void socketsCleanup() {}

bool resolveHost(const char* host, uint32_t& address)
{
    if (host == nullptr || *host == '\0')
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    // Only IPv4 stream addresses are asked for. On failure, address is left untouched.
    if (getaddrinfo(host, nullptr, &hints, &result) != 0 || result == nullptr)
        return false;
    // The first address of the answer, as a blocking lookup gives it.
    address = reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(result);
    return true;
}

uint32_t dottedAddress(const char* text)
{
    // The result is in network byte order. Null gives INADDR_NONE, the same value inet_addr
    // returns for text it cannot parse.
    return text != nullptr ? inet_addr(text) : INADDR_NONE;
}

Socket openTcpSocket()
{
    // SOCK_CLOEXEC keeps the descriptor out of any program started through exec.
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    return s < 0 ? kNoSocket : Socket(s);
}

bool setNoDelay(Socket s)
{
    int one = 1;
    // TCP_NODELAY turns off Nagle's coalescing, so small writes go out at once.
    return setsockopt(fd(s), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) == 0;
}

bool connectTo(Socket s, uint32_t address, uint16_t port)
{
    sockaddr_in sa = ipv4(address, port);
    if (connect(fd(s), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0)
        return true;
    // Only an interrupted connect is followed up; any other error fails at once.
    if (errno != EINTR)
        return false;
    // Interrupted: the handshake goes on; wait for its outcome.
    pollfd p{fd(s), POLLOUT, 0};
    // The wait has no timeout (-1) and restarts itself when interrupted.
    while (poll(&p, 1, -1) < 0) {
        if (errno != EINTR)
            return false;
    }
    int error = 0;
    socklen_t len = sizeof error;
    // SO_ERROR holds the handshake's outcome, and 0 means connected.
    return getsockopt(fd(s), SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
}

bool bindAndListen(Socket s, uint32_t address, uint16_t port, int backlog)
{
    int one = 1;
    // SO_REUSEADDR lets a restarted server bind a port whose old connections are still in
    // TIME_WAIT.
    if (setsockopt(fd(s), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0)
        return false;
    sockaddr_in sa = ipv4(address, port);
    if (bind(fd(s), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0)
        return false;
    return listen(fd(s), backlog) == 0;
}

uint16_t localPort(Socket s)
{
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    // Gives 0 when the name cannot be read or is not IPv4. After binding port 0, this gives the
    // port the system chose.
    if (getsockname(fd(s), reinterpret_cast<sockaddr*>(&sa), &len) != 0 || sa.sin_family != AF_INET)
        return 0;
    return ntohs(sa.sin_port);
}

Socket acceptConnection(Socket listener)
{
    int s;
    do {
        // The call is retried when interrupted, and the peer's address is not collected. The new
        // socket also gets close-on-exec.
        s = accept4(fd(listener), nullptr, nullptr, SOCK_CLOEXEC);
    } while (s < 0 && errno == EINTR);
    return s < 0 ? kNoSocket : Socket(s);
}

int64_t sendOnce(Socket s, const void* data, size_t size)
{
    ssize_t n;
    do {
        // MSG_NOSIGNAL makes a send to a closed peer return -1 (EPIPE) instead of raising SIGPIPE.
        // The count sent may be less than size.
        n = send(fd(s), data, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : int64_t(n);
}

int64_t receiveOnce(Socket s, void* buffer, size_t size)
{
    ssize_t n;
    do {
        // A result of 0 means the peer closed in order, and -1 means an error.
        n = recv(fd(s), buffer, size, 0);
    } while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : int64_t(n);
}

// Gives the number of readable sockets, with readable[i] set for each one. It gives 0 on timeout
// or an interrupted wait, and -1 on failure.
int waitReadable(const Socket* sockets, bool* readable, size_t n, int timeoutMs)
{
    std::vector<pollfd> fds(n);
    for (size_t i = 0; i < n; ++i) {
        fds[i] = pollfd{fd(sockets[i]), POLLIN, 0};
        readable[i] = false;
    }
    int count = poll(fds.data(), nfds_t(n), timeoutMs);
    if (count < 0)
        return errno == EINTR ? 0 : -1;
    int ready = 0;
    for (size_t i = 0; i < n; ++i) {
        if (fds[i].revents & POLLNVAL)
            return -1; // not a socket: the wait as a whole fails
        // A hang-up or an error is readable too: the receive then reports it.
        readable[i] = (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        ready += readable[i] ? 1 : 0;
    }
    return ready;
}

void shutdownAndClose(Socket s)
{
    if (s == kNoSocket)
        return;
    // The result of shutdown is ignored, so a socket that was never connected is still closed.
    shutdown(fd(s), SHUT_RDWR);
    close(fd(s));
}

void closeSocket(Socket s)
{
    if (s != kNoSocket)
        close(fd(s));
}

} // namespace Platform

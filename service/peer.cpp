// peer.cpp -- looking at a connection's socket, an interim answer, a whole answer.
#include "service/peer.h"

#include "service/http_request.h"

#include <cerrno>
#include <microhttpd.h>
#include <poll.h>
#include <sys/socket.h>

namespace Peer {

State state(int fd)
{
    // A reset after the client's end of sending is not reported by a read,
    // which gives that end first: the poll tells it.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
        return State::Gone;
    if ((p.revents & POLLIN) == 0)
        return State::Present;
    char byte;
    ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0)
        return State::Present;
    if (n == 0)
        return State::Ended;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? State::Present : State::Gone;
}

bool probe(int fd)
{
    static const char kInterim[] = "HTTP/1.1 100 Continue\r\n\r\n";
    return ::send(fd, kInterim, sizeof kInterim - 1, MSG_NOSIGNAL | MSG_DONTWAIT) == ssize_t(sizeof kInterim - 1);
}

std::string text(const Answer& answer)
{
    const char* phrase = MHD_get_reason_phrase_for(unsigned(answer.status));
    return "HTTP/1.1 " + std::to_string(answer.status) + " " + phrase + "\r\nConnection: close\r\nContent-Type: " +
           Http::kAnswerType + "\r\nContent-Length: " + std::to_string(answer.body.size()) + "\r\n\r\n" +
           answer.body;
}

bool answer(int fd, const Answer& answer)
{
    const std::string bytes = text(answer);
    bool whole = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == ssize_t(bytes.size());
    ::shutdown(fd, SHUT_WR);
    return whole;
}

} // namespace Peer

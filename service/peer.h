// peer.h -- a connection's socket as the service sees it from outside the
// HTTP library, none of it waiting: whether the client is still there,
// the interim answer that makes a client that has closed say so, and an
// answer written whole with the end of the service's side after it.
#pragma once
#include "service/service.h"

#include <string>

namespace Peer {

enum class State {
    Present, // nothing more sent, or more bytes (a request behind this one)
    Ended,   // the client ended its sending side: it may still read, or have closed
    Gone,    // the connection was reset or failed
};
// What the socket tells now.
State state(int fd);

// Sends an interim answer ("100 Continue", which HTTP/1.1 clients pass over):
// a client that has closed answers it with a reset, seen by state() a round
// trip later. False when it could not be sent (the client is gone).
bool probe(int fd);

// The bytes of an answer: status line, head and body, for a connection that closes after it.
std::string text(const Answer& answer);
// Writes the answer without waiting and ends the sending side; false when the
// client is gone. Nothing else was sent on the connection but an interim
// answer, so the socket's buffer takes an answer of a few kilobytes whole.
bool answer(int fd, const Answer& answer);

} // namespace Peer

// sockets.h -- the TCP sockets the engine needs: blocking IPv4 name lookup,
// connect, listen and accept, one-call send and receive, and a bounded wait.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Platform {

// A socket handle, pointer-wide so that a system whose sockets are handles
// rather than small numbers fits; kNoSocket when none.
using Socket = intptr_t;
constexpr Socket kNoSocket = -1;

// Starts the socket library; nothing to do here, always true.
bool socketsStartup();
// Ends the socket library; nothing to do here.
void socketsCleanup();
// IPv4 address (network byte order) of a host name or dotted address; false when the lookup fails.
bool resolveHost(const char* host, uint32_t& address);
// Dotted IPv4 text as an address in network byte order; 0xFFFFFFFF when the text is no address.
uint32_t dottedAddress(const char* text);
// A new IPv4 stream socket; kNoSocket on failure.
Socket openTcpSocket();
// Switches Nagle's delay off; false on failure.
bool setNoDelay(Socket s);
// Connects, blocking until the outcome (retried through signals); false on failure.
bool connectTo(Socket s, uint32_t address, uint16_t port);
// Binds to the address (network order, 0 = any) and port with address reuse, then listens; false on failure.
bool bindAndListen(Socket s, uint32_t address, uint16_t port, int backlog);
// The local port a socket is bound to; 0 when unknown.
uint16_t localPort(Socket s);
// Accepts one waiting connection; kNoSocket on failure.
Socket acceptConnection(Socket listener);
// One send call that never raises SIGPIPE; bytes taken, or -1 on error.
int64_t sendOnce(Socket s, const void* data, size_t size);
// One receive call; bytes received, 0 when the peer closed, -1 on error.
int64_t receiveOnce(Socket s, void* buffer, size_t size);
// Waits up to timeoutMs for any of n sockets to be readable (or closed), setting
// readable[i]; the count of readable sockets, 0 on time-out or a signal, -1 on error.
int waitReadable(const Socket* sockets, bool* readable, size_t n, int timeoutMs);
// Shuts the socket down in both directions and closes it; nothing for kNoSocket.
void shutdownAndClose(Socket s);
// Closes the socket without a shutdown; nothing for kNoSocket.
void closeSocket(Socket s);

} // namespace Platform

// network.cpp -- socket library start-up flag and the shared connect routine.
#include "engine/data/network.h"

#include "engine/platform/sockets.h"

namespace {
// Process-wide: whether the socket library was started.
bool g_started = false;
} // namespace

// Function-local static, built on the first call and destroyed at exit, when its destructor runs
// cleanup().
Network& Network::instance()
{
    static Network network;
    return network;
}

Network::~Network() { cleanup(); }

bool Network::startup()
{
    if (g_started)
        return true;
    // The flag is set only after the platform start succeeds, so a failed start can be tried again
    // by a later call.
    if (!Platform::socketsStartup())
        return false;
    g_started = true;
    return true;
}

void Network::cleanup()
{
    // Ends the library only when the flag says it was started, and clears the flag, so a second
    // cleanup does nothing.
    if (!g_started)
        return;
    Platform::socketsCleanup();
    g_started = false;
}

bool Network::isStarted() const { return g_started; }

bool Network::setStarted(bool value)
{
    g_started = value;
    return value;
}

// started(v, false) only reads the flag; started(v, true) stores v and returns it.
bool Network::started(bool value, bool set)
{
    if (set)
        g_started = value;
    return g_started;
}

bool Network::connectSocket(Platform::Socket* socket, uint32_t address, uint16_t port)
{
    if (socket == nullptr)
        return false;
    *socket = Platform::openTcpSocket();
    // A socket opened before setNoDelay or connectTo fails stays in *socket for the caller.
    if (*socket == Platform::kNoSocket)
        return false;
    if (!Platform::setNoDelay(*socket))
        return false;
    return Platform::connectTo(*socket, address, port);
}

// network.h -- the process-wide start and end of the socket library, and the
// one connect routine the TCP client is built around.
#pragma once
#include "engine/platform/sockets.h"

#include <cstdint>

class Network {
public:
    // The one object, created on first use; its destruction at exit cleans up.
    static Network& instance();

    // Starts the socket library once; true when it is (or already was) started.
    bool startup();
    // Ends the socket library when it was started.
    void cleanup();

    bool isStarted() const;
    // Sets the started flag and returns the value.
    bool setStarted(bool value);
    // With set on, stores value as the started flag; returns the flag.
    bool started(bool value, bool set);

    // New TCP socket into *socket (-1 when it cannot be created), no-delay on,
    // then a blocking connect to the address (network order) and port. False on
    // any failure; a socket that was created stays in *socket for the caller.
    static bool connectSocket(Platform::Socket* socket, uint32_t address, uint16_t port);

private:
    Network() = default;
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;
};

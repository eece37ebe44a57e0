// tcp_client.cpp -- the polled TCP client connection.
#include "engine/data/tcp_client.h"

#include "engine/data/network.h"
#include "engine/data/host_port.h"
#include "engine/platform/sockets.h"

#include <cstring>

namespace {
// Holds one socket handle, with Platform::kNoSocket meaning closed, which every operation checks
// first. connect and connectAddress close any old connection and clear peerEnded_, then turn text
// into an address and port for open. send and receive each make one system call, and any error
// closes the socket. receive also records whether the close came from the peer's orderly end.
constexpr int kWaitMs = 16;
// Each receive takes at most this many bytes, so a longer message arrives over several calls.
constexpr size_t kChunk = 256;
} // namespace

TcpClient::~TcpClient() { close(); }

void TcpClient::close()
{
    if (socket_ == Platform::kNoSocket)
        return;
    Platform::shutdownAndClose(socket_);
    socket_ = Platform::kNoSocket;
}

bool TcpClient::open(uint32_t address, uint16_t port)
{
    if (Network::connectSocket(&socket_, address, port))
        return true;
    // Leaves the client closed whatever connectSocket left in socket_; close does nothing for
    // kNoSocket.
    close();
    return false;
}

bool TcpClient::connect(const char* text)
{
    close();
    peerEnded_ = false;
    if (text == nullptr || *text == '\0')
        return false;
    std::string host;
    int port = 0;
    if (!splitHostPort(text, host, port))
        return false;
    uint32_t address = 0;
    if (!Platform::resolveHost(host.c_str(), address))
        return false;
    return open(address, uint16_t(port));
}

bool TcpClient::connectAddress(const char* text, int port)
{
    close();
    peerEnded_ = false;
    if (text == nullptr)
        return false;
    // The port is cut to 16 bits, so 65616 becomes 80.
    return open(Platform::dottedAddress(text), uint16_t(port));
}

bool TcpClient::send(const std::string& data)
{
    if (data.empty())
        return true;
    if (socket_ == Platform::kNoSocket)
        return false;
    // One call: whatever the system does not take is not sent again.
    if (Platform::sendOnce(socket_, data.data(), data.size()) >= 0)
        return true;
    close();
    return false;
}

bool TcpClient::receive(std::string* output)
{
    std::string scratch;
    // A null output still reads, into a local string, so the bytes are consumed and a peer's close
    // is still seen.
    std::string& out = output != nullptr ? *output : scratch;
    out.clear();
    if (socket_ == Platform::kNoSocket)
        return false;
    Platform::Socket s = socket_;
    bool readable = false;
    // A negative count is a failed wait, handled like a broken connection; zero means nothing
    // arrived within 16 ms.
    int ready = Platform::waitReadable(&s, &readable, 1, kWaitMs);
    if (ready < 0) {
        close();
        return false;
    }
    if (ready == 0)
        return false;
    char buffer[kChunk];
    std::memset(buffer, 0, sizeof buffer);
    int64_t n = Platform::receiveOnce(socket_, buffer, sizeof buffer);
    if (n <= 0) {
        // Nothing more comes either way, but only a zero is the peer's end
        // of its data: a reset cuts the stream, whatever came before it.
        close();
        peerEnded_ = n == 0;
        return false;
    }
    out.assign(buffer, size_t(n));
    return true;
}

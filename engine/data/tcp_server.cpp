// tcp_server.cpp -- the polled TCP server: client data first, lowest id first,
// then at most one new connection per poll.
#include "engine/data/tcp_server.h"

#include "engine/platform/sockets.h"

#include <cstring>

namespace {
constexpr int kWaitMs = 16;
constexpr size_t kChunk = 256;
constexpr int kBacklog = 5;
constexpr uint32_t kLoopback = 0x0100007F; // 127.0.0.1 in network byte order
} // namespace

TcpServer::TcpServer() : listener_(Platform::kNoSocket) { clients_.fill(Platform::kNoSocket); }

TcpServer::~TcpServer() { closeAll(); }

bool TcpServer::listen(uint16_t port, bool loopbackOnly)
{
    // An open listener would otherwise be lost with its descriptor.
    Platform::closeSocket(listener_);
    listener_ = Platform::openTcpSocket();
    if (listener_ == Platform::kNoSocket)
        return false;
    uint32_t address = loopbackOnly ? kLoopback : 0;
    if (!Platform::bindAndListen(listener_, address, port, kBacklog)) {
        // Nothing listens: say so rather than keep a dead socket.
        Platform::closeSocket(listener_);
        listener_ = Platform::kNoSocket;
        return false;
    }
    return true;
}

uint16_t TcpServer::port() const
{
    return listener_ == Platform::kNoSocket ? 0 : Platform::localPort(listener_);
}

int TcpServer::poll(std::string* output)
{
    std::string scratch;
    std::string& out = output != nullptr ? *output : scratch;
    out.clear();
    if (listener_ == Platform::kNoSocket)
        return 0;

    // Slot 0 is the listener, slot k the client with id k, when open.
    Platform::Socket sockets[kMaxClients + 1];
    bool readable[kMaxClients + 1];
    int ids[kMaxClients + 1];
    size_t n = 0;
    sockets[n] = listener_;
    ids[n++] = 0;
    for (int id = 1; id <= kMaxClients; ++id) {
        if (clients_[id - 1] != Platform::kNoSocket) {
            sockets[n] = clients_[id - 1];
            ids[n++] = id;
        }
    }
    int ready = Platform::waitReadable(sockets, readable, n, kWaitMs);
    if (ready < 0) {
        closeAll();
        return 0;
    }
    if (ready == 0)
        return 0;

    for (size_t i = 1; i < n; ++i) {
        if (!readable[i])
            continue;
        char buffer[kChunk];
        std::memset(buffer, 0, sizeof buffer);
        int64_t got = Platform::receiveOnce(sockets[i], buffer, sizeof buffer);
        if (got > 0) {
            out.assign(buffer, size_t(got));
            return ids[i];
        }
        closeClient(ids[i]); // the peer closed, or the connection failed
    }
    if (readable[0])
        acceptOne();
    return 0;
}

void TcpServer::acceptOne()
{
    Platform::Socket s = Platform::acceptConnection(listener_);
    if (s == Platform::kNoSocket)
        return;
    for (Platform::Socket& slot : clients_) {
        if (slot == Platform::kNoSocket) {
            slot = s;
            return;
        }
    }
    Platform::shutdownAndClose(s); // all ids taken: the peer sees its connection end
}

bool TcpServer::sendTo(const std::string& data, int id)
{
    if (data.empty() || id < 1 || id > kMaxClients)
        return true;
    Platform::Socket s = clients_[id - 1];
    if (s == Platform::kNoSocket)
        return false;
    if (Platform::sendOnce(s, data.data(), data.size()) >= 0)
        return true;
    closeClient(id);
    return false;
}

void TcpServer::closeClient(int id)
{
    if (id < 1 || id > kMaxClients)
        return;
    Platform::shutdownAndClose(clients_[id - 1]);
    clients_[id - 1] = Platform::kNoSocket;
}

bool TcpServer::isClientConnected(int id) const
{
    return id >= 1 && id <= kMaxClients && clients_[id - 1] != Platform::kNoSocket;
}

void TcpServer::closeAll()
{
    for (int id = 1; id <= kMaxClients; ++id)
        closeClient(id);
    Platform::shutdownAndClose(listener_);
    listener_ = Platform::kNoSocket;
}

// server.cpp -- accepting, reading whole requests within their limits, and
// answering, over the engine's platform sockets.
#include "service/server.h"

#include "service/wire.h"

#include <memory>
#include <thread>

namespace {
constexpr int kBacklog = 16;
constexpr size_t kChunk = 4096;
} // namespace

ServiceServer::~ServiceServer() { closeAll(); }

bool ServiceServer::listen(const std::string& address, uint16_t port)
{
    closeAll();
    uint32_t ip = Platform::dottedAddress(address.c_str());
    if (ip == 0xFFFFFFFFu)
        return false;
    listener_ = Platform::openTcpSocket();
    if (listener_ == Platform::kNoSocket)
        return false;
    if (!Platform::bindAndListen(listener_, ip, port, kBacklog)) {
        Platform::closeSocket(listener_);
        listener_ = Platform::kNoSocket;
        return false;
    }
    return true;
}

uint16_t ServiceServer::port() const
{
    return listener_ == Platform::kNoSocket ? 0 : Platform::localPort(listener_);
}

void ServiceServer::run(const std::atomic<bool>& stop)
{
    while (!stop.load() && listener_ != Platform::kNoSocket)
        step(100);
}

void ServiceServer::closeAll()
{
    for (Connection& connection : connections_)
        Platform::shutdownAndClose(connection.socket);
    connections_.clear();
    Platform::shutdownAndClose(listener_);
    listener_ = Platform::kNoSocket;
}

void ServiceServer::step(int waitMs)
{
    if (listener_ == Platform::kNoSocket)
        return;
    std::vector<Platform::Socket> sockets{listener_};
    for (const Connection& connection : connections_)
        sockets.push_back(connection.socket);
    std::unique_ptr<bool[]> readable(new bool[sockets.size()]);
    if (Platform::waitReadable(sockets.data(), readable.get(), sockets.size(), waitMs) < 0) {
        // A failed wait reads nothing and waits its time, so that it cannot
        // spin; deadlines still end the connections.
        for (size_t i = 0; i < sockets.size(); ++i)
            readable[i] = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    }

    // Requests first, then deadlines, then one new connection.
    auto now = std::chrono::steady_clock::now();
    std::vector<Connection> kept;
    for (size_t i = 0; i < connections_.size(); ++i) {
        Connection& connection = connections_[i];
        bool finished = readable[i + 1] && receive(connection);
        if (!finished && now >= connection.deadline) {
            answer(connection, Http::response(408, Wire::framed("dataError")));
            finished = true;
        }
        if (!finished)
            kept.push_back(std::move(connection));
    }
    connections_ = std::move(kept);
    if (readable[0])
        acceptOne();
}

void ServiceServer::acceptOne()
{
    Platform::Socket socket = Platform::acceptConnection(listener_);
    if (socket == Platform::kNoSocket)
        return;
    if (connections_.size() >= kMaxConnections) {
        Platform::shutdownAndClose(socket); // busy: the peer sees its connection end
        return;
    }
    Connection connection;
    connection.socket = socket;
    connection.deadline = std::chrono::steady_clock::now() + requestTime_;
    connections_.push_back(std::move(connection));
}

bool ServiceServer::receive(Connection& connection)
{
    char chunk[kChunk];
    int64_t got = Platform::receiveOnce(connection.socket, chunk, sizeof chunk);
    if (got <= 0) {
        // The peer left (or the connection failed) before its request was whole.
        Platform::shutdownAndClose(connection.socket);
        return true;
    }
    connection.received += size_t(got);
    if (connection.drainTo > 0) {
        if (connection.received >= connection.drainTo)
            answer(connection, Http::response(413, Wire::framed("dataError")));
        return connection.received >= connection.drainTo;
    }

    connection.buffer.append(chunk, size_t(got));
    Http::Request request;
    size_t consumed = 0;
    Http::Parse parse = Http::parseRequest(connection.buffer, request, consumed);
    if (parse == Http::Parse::NeedMore)
        return false;
    if (parse == Http::Parse::Complete) {
        Answer reply = service_.handle(request);
        answer(connection, Http::response(reply.status, reply.body));
        return true;
    }
    if (parse == Http::Parse::TooLarge && consumed > connection.received && consumed <= Http::kMaxDrainBytes) {
        // Read the rest before refusing, or closing with unread bytes would
        // reset the connection and lose the refusal on its way.
        connection.drainTo = consumed;
        connection.buffer.clear();
        return false;
    }
    Answer refusal = Service::refusal(parse);
    answer(connection, Http::response(refusal.status, refusal.body));
    return true;
}

void ServiceServer::answer(Connection& connection, const std::string& text)
{
    size_t sent = 0;
    while (sent < text.size()) {
        int64_t n = Platform::sendOnce(connection.socket, text.data() + sent, text.size() - sent);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    Platform::shutdownAndClose(connection.socket);
    connection.socket = Platform::kNoSocket;
}

// server.cpp -- libmicrohttpd's side of the service: reading each request
// within its limits, handing it to a worker, answering it once the worker is
// done, and the log line of every request.
#include "service/server.h"

#include "service/access_log.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Each connection's memory, its request head included: a head of some 4 KiB
// is refused (431), as before; the game's is 200 bytes.
constexpr size_t kConnectionMemory = 4096;
constexpr unsigned kListenBacklog = 1024;
// Library messages per second past which they are counted and left out.
constexpr int kLibraryLinesPerSecond = 20;

// Whether the peer of a connection waiting for its answer has closed it
// (its request, already read, leaves nothing else to read).
bool peerLeft(int fd)
{
    char byte;
    return fd >= 0 && ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

long msSince(Clock::time_point start)
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

} // namespace

struct ServiceServer::Link {
    int fd = -1;
    uint32_t address = 0; // host order
    Clock::time_point start;
    std::atomic<bool> whole{false}; // the request is read: no longer cut
    std::atomic<bool> cut{false};   // closed for being late
    bool requested = false;         // a request line came
    Exchange* exchange = nullptr;   // the connection's request while it lasts
};

struct ServiceServer::Exchange {
    enum class Phase { Head, Body, Working, Answered };
    Link* link = nullptr;
    Phase phase = Phase::Head;
    Http::Request request;
    std::string mode = "-";
    Answer answer; // the worker's, then what was sent
};

// The library's callbacks, with access to the server.
struct Callbacks {
    static std::string lateText(const ServiceServer& server)
    {
        return "request not whole within " + std::to_string(server.limits_.requestTime.count()) + " ms";
    }

    static ServiceServer::Link* linkOf(MHD_Connection* connection)
    {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info != nullptr ? static_cast<ServiceServer::Link*>(info->socket_context) : nullptr;
    }

    static void onConnection(void* cls, MHD_Connection* connection, void** context,
                             MHD_ConnectionNotificationCode code)
    {
        auto* server = static_cast<ServiceServer*>(cls);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* link = new ServiceServer::Link;
            link->start = Clock::now();
            if (const MHD_ConnectionInfo* fd = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD))
                link->fd = fd->connect_fd;
            const MHD_ConnectionInfo* peer = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
            if (peer != nullptr && peer->client_addr != nullptr && peer->client_addr->sa_family == AF_INET)
                link->address = ntohl(reinterpret_cast<const sockaddr_in*>(peer->client_addr)->sin_addr.s_addr);
            std::lock_guard<std::mutex> lock(server->linksMutex_);
            server->links_.insert(link);
            *context = link;
            return;
        }
        auto* link = static_cast<ServiceServer::Link*>(*context);
        if (link == nullptr)
            return;
        {
            // The library closes the socket only after this returns: the
            // cutter, which holds the lock while it shuts a socket down,
            // never touches a closed one.
            std::lock_guard<std::mutex> lock(server->linksMutex_);
            server->links_.erase(link);
        }
        if (link->exchange != nullptr)
            finish(*server, link->exchange, "gone");
        if (link->cut && !link->requested)
            AccessLog::refusal(link->address, "-", lateText(*server));
        delete link;
        *context = nullptr;
    }

    // The request line has been read: the exchange begins, with the target as sent.
    static void* onUri(void* cls, const char* uri, MHD_Connection* connection)
    {
        (void)cls;
        auto* exchange = new ServiceServer::Exchange;
        std::string target = uri != nullptr ? uri : "";
        size_t question = target.find('?');
        exchange->request.path = target.substr(0, question);
        exchange->request.query = question == std::string::npos ? "" : target.substr(question + 1);
        exchange->link = linkOf(connection);
        if (exchange->link != nullptr) {
            exchange->link->requested = true;
            exchange->link->exchange = exchange;
        }
        return exchange;
    }

    static MHD_Result reply(ServiceServer& server, ServiceServer::Exchange& exchange, MHD_Connection* connection,
                            Answer answer)
    {
        if (exchange.phase == ServiceServer::Exchange::Phase::Working)
            --server.waiting_;
        exchange.phase = ServiceServer::Exchange::Phase::Answered;
        MHD_Response* response = MHD_create_response_from_buffer(answer.body.size(), answer.body.data(),
                                                                 MHD_RESPMEM_MUST_COPY);
        if (response == nullptr)
            return MHD_NO;
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain; charset=ISO-8859-1");
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
        MHD_Result queued = MHD_queue_response(connection, unsigned(answer.status), response);
        MHD_destroy_response(response);
        answer.body.clear();
        exchange.answer = std::move(answer);
        return queued;
    }

    // The head has been read: refuses what cannot be a request of the game
    // before its body is read.
    static bool refuseEarly(ServiceServer& server, ServiceServer::Exchange& exchange, MHD_Connection* connection,
                            MHD_Result& result)
    {
        const std::string& method = exchange.request.method;
        const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
        Http::Refusal reason;
        if (method != "GET" && method != "POST")
            reason = Http::Refusal::BadMethod;
        else if (MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING) ||
                 (method == "POST" && length == nullptr))
            reason = Http::Refusal::NoLength;
        else if (length != nullptr && std::strtoull(length, nullptr, 10) > Http::kMaxBodyBytes)
            reason = Http::Refusal::TooLarge;
        else
            return false;
        if (exchange.link != nullptr)
            exchange.link->whole = true;
        result = reply(server, exchange, connection, Service::refusal(reason));
        return true;
    }

    static MHD_Result onRequest(void* cls, MHD_Connection* connection, const char* url, const char* method,
                                const char* version, const char* data, size_t* size, void** context)
    {
        (void)url;
        (void)version;
        auto* server = static_cast<ServiceServer*>(cls);
        auto* exchange = static_cast<ServiceServer::Exchange*>(*context);
        using Phase = ServiceServer::Exchange::Phase;
        MHD_Result result = MHD_YES;
        switch (exchange->phase) {
        case Phase::Head:
            exchange->phase = Phase::Body;
            exchange->request.method = method;
            refuseEarly(*server, *exchange, connection, result);
            return result;
        case Phase::Body:
            if (*size > 0) {
                // Never more than the announced length, itself within the cap.
                exchange->request.body.append(data, *size);
                *size = 0;
                return MHD_YES;
            }
            return dispatch(*server, *exchange, connection);
        case Phase::Working:
            // Resumed: the worker's answer is ready.
            return reply(*server, *exchange, connection, std::move(exchange->answer));
        case Phase::Answered:
            break;
        }
        return MHD_YES;
    }

    // The request is whole: answered now, or by a worker while the connection waits.
    static MHD_Result dispatch(ServiceServer& server, ServiceServer::Exchange& exchange, MHD_Connection* connection)
    {
        if (exchange.link != nullptr)
            exchange.link->whole = true;
        Call call = server.service_.read(exchange.request);
        exchange.mode = call.mode.empty() ? (call.path == "/server.php" ? "server.php" : "-") : call.mode;
        uint32_t address = exchange.link != nullptr ? exchange.link->address : 0;
        Service::Lane lane = server.service_.laneOf(call);
        if (lane == Service::Lane::Now)
            return reply(server, exchange, connection, server.service_.answer(call, nullptr, address));

        exchange.phase = ServiceServer::Exchange::Phase::Working;
        ++server.waiting_;
        MHD_suspend_connection(connection);
        WorkPool& pool = lane == Service::Lane::Account ? server.accounts_ : server.rankings_;
        ServiceServer* serverPointer = &server;
        ServiceServer::Exchange* exchangePointer = &exchange;
        int fd = exchange.link != nullptr ? exchange.link->fd : -1;
        bool queued = pool.post([serverPointer, exchangePointer, connection, call, address, fd](PlayerStore& store) {
            // A player who left while the request waited its turn (the game's
            // Back) gets no work done: under a flood, the workers would
            // otherwise spend their time on answers nobody reads.
            if (peerLeft(fd))
                exchangePointer->answer = framedAnswer("setError", "the peer left before its turn", 503);
            else
                exchangePointer->answer = serverPointer->service_.answer(call, &store, address);
            MHD_resume_connection(connection);
        });
        if (!queued) {
            exchange.answer = framedAnswer("setError", "service stopping", 503);
            MHD_resume_connection(connection);
        }
        return MHD_YES;
    }

    static void onCompleted(void* cls, MHD_Connection* connection, void** context, MHD_RequestTerminationCode code)
    {
        (void)connection;
        auto* exchange = static_cast<ServiceServer::Exchange*>(*context);
        if (exchange == nullptr)
            return;
        const char* ending = code == MHD_REQUEST_TERMINATED_TIMEOUT_REACHED ? "idle"
                             : code == MHD_REQUEST_TERMINATED_DAEMON_SHUTDOWN ? "shutdown"
                                                                              : "gone";
        finish(*static_cast<ServiceServer*>(cls), exchange, ending);
        *context = nullptr;
    }

    // The log lines of a request, and its end.
    static void finish(ServiceServer& server, ServiceServer::Exchange* exchange, const char* ending)
    {
        ServiceServer::Link* link = exchange->link;
        uint32_t address = link != nullptr ? link->address : 0;
        Clock::time_point start = link != nullptr ? link->start : Clock::now();
        bool answered = exchange->phase == ServiceServer::Exchange::Phase::Answered;
        std::string refusal = exchange->answer.refusal;
        if (!answered && link != nullptr && link->cut)
            refusal = lateText(server);
        if (!refusal.empty())
            AccessLog::refusal(address, exchange->mode, refusal);
        AccessLog::access(address, exchange->mode, answered ? std::to_string(exchange->answer.status) : "-",
                          answered ? exchange->answer.word : (link != nullptr && link->cut ? "cut" : ending),
                          msSince(start));
        if (link != nullptr)
            link->exchange = nullptr;
        delete exchange;
    }

    static void onLibraryMessage(void* cls, const char* format, va_list arguments)
    {
        (void)cls;
        // A flood of refused connections must not become a flood of lines.
        static std::mutex mutex;
        static Clock::time_point second;
        static int lines = 0, leftOut = 0;
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        std::string message = text;
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
            message.pop_back();
        std::lock_guard<std::mutex> lock(mutex);
        if (Clock::now() - second >= std::chrono::seconds(1)) {
            if (leftOut > 0)
                AccessLog::library(std::to_string(leftOut) + " further messages left out");
            second = Clock::now();
            lines = leftOut = 0;
        }
        if (++lines > kLibraryLinesPerSecond) {
            ++leftOut;
            return;
        }
        AccessLog::library(AccessLog::printable(message));
    }
};

ServiceServer::ServiceServer(Service& service, ServerLimits limits) : service_(service), limits_(limits) {}

ServiceServer::~ServiceServer() { stop(); }

bool ServiceServer::start(const std::string& address, uint16_t port)
{
    stop();
    sockaddr_in listen{};
    listen.sin_family = AF_INET;
    listen.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &listen.sin_addr) != 1)
        return false;
    unsigned cores = std::thread::hardware_concurrency();
    unsigned accountWorkers = limits_.accountWorkers != 0 ? limits_.accountWorkers : std::max(2u, cores / 2);
    const std::string& path = service_.settings().databasePath;
    if (!accounts_.start(accountWorkers, path) || !rankings_.start(std::max(1u, limits_.rankingWorkers), path)) {
        accounts_.stop();
        return false;
    }
    // The library's own idle time-out backs the cutter up; whole seconds.
    unsigned idleSeconds = unsigned((limits_.requestTime.count() + 999) / 1000);
    daemon_ = MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_SUPPRESS_DATE_NO_CLOCK | MHD_USE_ERROR_LOG,
        port, nullptr, nullptr, &Callbacks::onRequest, this,
        MHD_OPTION_EXTERNAL_LOGGER, &Callbacks::onLibraryMessage, this,
        MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&listen),
        MHD_OPTION_LISTENING_ADDRESS_REUSE, 1u,
        MHD_OPTION_THREAD_POOL_SIZE, std::max(1u, limits_.connectionThreads),
        MHD_OPTION_CONNECTION_LIMIT, limits_.connections,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, limits_.connectionsPerAddress,
        MHD_OPTION_CONNECTION_TIMEOUT, std::max(1u, idleSeconds),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,
        MHD_OPTION_LISTEN_BACKLOG_SIZE, kListenBacklog,
        MHD_OPTION_STRICT_FOR_CLIENT, 0,
        MHD_OPTION_URI_LOG_CALLBACK, &Callbacks::onUri, this,
        MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::onCompleted, this,
        MHD_OPTION_NOTIFY_CONNECTION, &Callbacks::onConnection, this,
        MHD_OPTION_END);
    if (daemon_ == nullptr) {
        accounts_.stop();
        rankings_.stop();
        return false;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    port_ = info != nullptr ? info->port : 0;
    {
        std::lock_guard<std::mutex> lock(linksMutex_);
        stopping_ = false;
    }
    cutter_ = std::thread([this] { cutLateConnections(); });
    return true;
}

void ServiceServer::stop()
{
    if (daemon_ == nullptr)
        return;
    MHD_socket listener = MHD_quiesce_daemon(daemon_);
    // The workers answer what they hold; the connections waiting on them
    // resume and are given their answers before the connections close.
    accounts_.stop();
    rankings_.stop();
    for (int i = 0; i < 200 && waiting_ > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    {
        std::lock_guard<std::mutex> lock(linksMutex_);
        stopping_ = true;
    }
    cutterWake_.notify_all();
    cutter_.join();
    MHD_stop_daemon(daemon_);
    if (listener != MHD_INVALID_SOCKET)
        ::close(listener);
    daemon_ = nullptr;
    port_ = 0;
}

void ServiceServer::cutLateConnections()
{
    // A tenth of the request time, so that a connection is cut close to its time.
    auto interval = std::clamp(limits_.requestTime / 10, std::chrono::milliseconds(20), std::chrono::milliseconds(250));
    std::unique_lock<std::mutex> lock(linksMutex_);
    while (!stopping_) {
        cutterWake_.wait_for(lock, interval);
        auto now = Clock::now();
        for (Link* link : links_) {
            if (link->whole || link->cut || now - link->start < limits_.requestTime)
                continue;
            // The library sees the end of the connection and closes it.
            link->cut = true;
            ::shutdown(link->fd, SHUT_RDWR);
        }
    }
}

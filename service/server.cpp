// server.cpp -- libmicrohttpd's side of the service: reading each request
// the doorway lets in, handing it to a worker, writing the worker's answer as
// soon as its work is done, and the log line of every request.
#include "service/server.h"

#include "service/access_log.h"
#include "service/peer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <microhttpd.h>
#include <netinet/in.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Each connection's memory, its request head included: a head of some 4 KiB
// is refused (431), as before; the game's is 200 bytes.
constexpr size_t kConnectionMemory = 4096;
// Connections the library may hold past the limit in all: those the doorway
// has cut to make room, until the library has closed them.
unsigned libraryConnections(const ServerLimits& limits) { return limits.connections + limits.connections / 4 + 16; }

// Set while a connection is closed on purpose by refusing it to the library,
// which would log that as an error of the service.
thread_local bool closingOnPurpose = false;

// An HTTP/1.0 request ends with its connection: a client that has ended its
// side has ended the request, whether it still reads or has gone.
Answer endedRequest()
{
    return framedAnswer("dataError", "client ended its side of an HTTP/1.0 request, which ends the request", 400);
}

// The library reads no white space after a length's number, which HTTP
// allows: such a length is handed to it as a number, ahead of the line as
// sent (it reads the first). The head is all in when the doorway hands the
// connection over, before the library reads any of it.
std::string lengthForLibrary(int fd)
{
    char head[kConnectionMemory];
    ssize_t n = fd >= 0 ? ::recv(fd, head, sizeof head, MSG_PEEK | MSG_DONTWAIT) : -1;
    return n > 0 ? Http::lengthForLibrary(std::string(head, size_t(n))) : "";
}

} // namespace

struct ServiceServer::Link {
    Doorway::Entry* entry = nullptr; // the doorway's count of the connection
    int fd = -1;
    uint32_t address = 0; // host order
    Clock::time_point start;
    bool requested = false;       // a request line came
    Exchange* exchange = nullptr; // the connection's request while it lasts
    std::string length;           // the Content-Length handed to the library; empty for none

    bool cut() const { return entry != nullptr && entry->cut; }
    // The request is read: no deadline any more.
    void whole()
    {
        if (entry != nullptr)
            entry->whole = true;
    }
};

struct ServiceServer::Exchange {
    // Answered: by the library (at once, or refused); Written: by its worker
    // or for it, by hand; Dropped: unanswered, its client gone.
    enum class Phase { Head, Body, Working, Answered, Written, Dropped };
    Link* link = nullptr;
    Phase phase = Phase::Head;
    Http::Request request;
    std::string mode = "-";
    bool http11 = false;
    Answer answer; // what was sent, its body dropped
    // While a worker's: the connection, its socket and address, the call.
    MHD_Connection* connection = nullptr;
    int fd = -1;
    uint32_t address = 0;
    Call call;
    bool suspended = false; // the library has it back only once it is answered
    bool probed = false;    // an interim answer went out after its client ended its side
    bool signUp = false;    // in the sign-ups' queue: a new nickname's claim may be made
};

// The library's callbacks, with access to the server.
struct Callbacks {
    static long msSince(const ServiceServer& server, Clock::time_point start)
    {
        return long(std::chrono::duration_cast<std::chrono::milliseconds>(server.limits_.clock() - start).count());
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
            if (const MHD_ConnectionInfo* fd = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD))
                link->fd = fd->connect_fd;
            link->entry = server->doorway_->arrived(link->fd);
            link->length = lengthForLibrary(link->fd);
            link->address = link->entry != nullptr ? link->entry->address : 0;
            link->start = link->entry != nullptr ? link->entry->start : server->limits_.clock();
            *context = link;
            return;
        }
        auto* link = static_cast<ServiceServer::Link*>(*context);
        if (link == nullptr)
            return;
        if (link->exchange != nullptr)
            finish(*server, link->exchange, "gone");
        else if (link->cut() && !link->requested)
            AccessLog::refusal(link->address, "-", link->entry->cutReason);
        // The doorway counts the connection until now; the library closes
        // the socket only after this returns, so a cut never meets a closed one.
        if (link->entry != nullptr)
            server->doorway_->closed(link->entry);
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
            // Before the library reads the header lines.
            if (!exchange->link->length.empty())
                MHD_set_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH,
                                         exchange->link->length.c_str());
        }
        return exchange;
    }

    // Queues the answer with the library, which writes it after this callback.
    static MHD_Result reply(ServiceServer::Exchange& exchange, MHD_Connection* connection, Answer answer)
    {
        exchange.phase = ServiceServer::Exchange::Phase::Answered;
        MHD_Response* response = MHD_create_response_from_buffer(answer.body.size(), answer.body.data(),
                                                                 MHD_RESPMEM_MUST_COPY);
        if (response == nullptr)
            return MHD_NO;
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, Http::kAnswerType);
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
        MHD_Result queued = MHD_queue_response(connection, unsigned(answer.status), response);
        MHD_destroy_response(response);
        answer.body.clear();
        exchange.answer = std::move(answer);
        return queued;
    }

    // The head has been read: refuses what cannot be a request of the game
    // before its body is read.
    static bool refuseEarly(ServiceServer::Exchange& exchange, MHD_Connection* connection, MHD_Result& result)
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
            exchange.link->whole();
        result = reply(exchange, connection, Service::refusal(reason));
        return true;
    }

    // Closes a connection without an answer, as an HTTP client sees it.
    static MHD_Result closeQuietly()
    {
        closingOnPurpose = true;
        return MHD_NO;
    }

    static MHD_Result onRequest(void* cls, MHD_Connection* connection, const char* url, const char* method,
                                const char* version, const char* data, size_t* size, void** context)
    {
        (void)url;
        auto* server = static_cast<ServiceServer*>(cls);
        auto* exchange = static_cast<ServiceServer::Exchange*>(*context);
        using Phase = ServiceServer::Exchange::Phase;
        MHD_Result result = MHD_YES;
        switch (exchange->phase) {
        case Phase::Head:
            exchange->phase = Phase::Body;
            exchange->request.method = method;
            exchange->http11 = version != nullptr && std::strcmp(version, MHD_HTTP_VERSION_1_1) == 0;
            refuseEarly(*exchange, connection, result);
            return result;
        case Phase::Body:
            if (*size > 0) {
                // Never more than the announced length, itself within the cap.
                exchange->request.body.append(data, *size);
                *size = 0;
                return MHD_YES;
            }
            result = dispatch(*server, *exchange, connection);
            ++server->requestsRead_;
            return result;
        case Phase::Written:
        case Phase::Dropped:
            // Back from its worker, answered by hand already: the library closes it.
            return closeQuietly();
        case Phase::Working:
        case Phase::Answered:
            break;
        }
        return MHD_YES;
    }

    // The request is whole: answered now, or by a worker while the connection waits.
    static MHD_Result dispatch(ServiceServer& server, ServiceServer::Exchange& exchange, MHD_Connection* connection)
    {
        ServiceServer::Link* link = exchange.link;
        if (link != nullptr)
            link->whole();
        exchange.call = server.service_.read(exchange.request);
        const Call& call = exchange.call;
        exchange.mode = call.mode.empty() ? (call.path == "/server.php" ? "server.php" : "-") : call.mode;
        exchange.address = link != nullptr ? link->address : 0;
        exchange.fd = link != nullptr ? link->fd : -1;
        Service::Lane lane = server.service_.laneOf(call);
        if (lane == Service::Lane::Now)
            return reply(exchange, connection, server.service_.answer(call, nullptr, exchange.address));
        // A client that has gone is done with; one that has ended its side of
        // an HTTP/1.0 request has ended the request; one that has ended its
        // side of an HTTP/1.1 request is sent an interim answer now, which it
        // resets by its turn if it has closed.
        switch (Peer::state(exchange.fd)) {
        case Peer::State::Gone:
            exchange.phase = ServiceServer::Exchange::Phase::Dropped;
            return closeQuietly();
        case Peer::State::Ended:
            if (!exchange.http11)
                return reply(exchange, connection, endedRequest());
            exchange.probed = Peer::probe(exchange.fd);
            break;
        case Peer::State::Present:
            break;
        }

        exchange.phase = ServiceServer::Exchange::Phase::Working;
        exchange.connection = connection;
        exchange.suspended = true;
        ++server.suspended_;
        MHD_suspend_connection(connection);
        const uint64_t number = ++server.numbers_;
        if (link != nullptr && link->entry != nullptr)
            link->entry->waiting = number;
        WorkPool& pool = lane == Service::Lane::Account ? server.accounts_ : server.rankings_;
        WorkPool::Posted posted = pool.post(exchange.address, number, job(server, &exchange));
        if (posted != WorkPool::Posted::Queued)
            answerByHand(exchange, Service::notQueued(posted == WorkPool::Posted::Full));
        return MHD_YES;
    }

    // A request's turn with a worker, or the answer to it when it gets none.
    // A client that has gone gets no work done; one that ended its side
    // since it was read is first sent an interim answer, and served at its
    // address's next turn unless it resets it meanwhile. A new nickname's
    // claim (a password hash) comes back from its first turn and waits in
    // the back queue, behind the players signed up already.
    static WorkPool::Job job(ServiceServer& server, ServiceServer::Exchange* exchange)
    {
        return [&server, exchange](WorkPool::Call why, PlayerStore* store) {
            using Next = WorkPool::Next;
            if (why != WorkPool::Call::Run) {
                answerByHand(*exchange, unserved(server, why));
                return Next::Done;
            }
            switch (Peer::state(exchange->fd)) {
            case Peer::State::Gone:
                drop(*exchange);
                return Next::Done;
            case Peer::State::Ended:
                if (!exchange->http11) {
                    answerByHand(*exchange, endedRequest());
                    return Next::Done;
                }
                if (!exchange->probed) {
                    exchange->probed = true;
                    if (!Peer::probe(exchange->fd)) {
                        drop(*exchange);
                        return Next::Done;
                    }
                    return Next::Again;
                }
                break;
            case Peer::State::Present:
                break;
            }
            Answer answer = server.service_.answer(exchange->call, store, exchange->address, exchange->signUp);
            if (answer.later) {
                exchange->signUp = true;
                return Next::Back;
            }
            answerByHand(*exchange, std::move(answer));
            return Next::Done;
        };
    }

    // The answer to a request that gets no turn.
    static Answer unserved(ServiceServer& server, WorkPool::Call why)
    {
        if (why == WorkPool::Call::TakenBack)
            return framedAnswer("setError", Doorway::roomReason(server.limits_), 503);
        return Service::notQueued(why == WorkPool::Call::TooMany);
    }

    // Writes the answer of a waiting connection at once, then gives the
    // connection back to the library, which closes it: written by the
    // library after its resumption, an answer could be lost to a client
    // that ended its side, for the library reads that end first.
    static void answerByHand(ServiceServer::Exchange& exchange, Answer answer)
    {
        Peer::answer(exchange.fd, answer);
        answer.body.clear();
        exchange.answer = std::move(answer);
        exchange.phase = ServiceServer::Exchange::Phase::Written;
        MHD_resume_connection(exchange.connection);
    }

    // Gives back, unanswered, a waiting connection whose client has gone.
    static void drop(ServiceServer::Exchange& exchange)
    {
        exchange.phase = ServiceServer::Exchange::Phase::Dropped;
        MHD_resume_connection(exchange.connection);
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
        using Phase = ServiceServer::Exchange::Phase;
        ServiceServer::Link* link = exchange->link;
        uint32_t address = link != nullptr ? link->address : 0;
        Clock::time_point start = link != nullptr ? link->start : server.limits_.clock();
        bool answered = exchange->phase == Phase::Answered || exchange->phase == Phase::Written;
        bool cut = !answered && link != nullptr && link->cut();
        std::string refusal = cut ? link->entry->cutReason : exchange->answer.refusal;
        if (!refusal.empty())
            AccessLog::refusal(address, exchange->mode, refusal);
        AccessLog::access(address, exchange->mode, answered ? std::to_string(exchange->answer.status) : "-",
                          answered ? exchange->answer.word : (cut ? "cut" : ending), msSince(server, start));
        if (exchange->suspended)
            --server.suspended_;
        if (link != nullptr)
            link->exchange = nullptr;
        delete exchange;
    }

    static void onLibraryMessage(void* cls, const char* format, va_list arguments)
    {
        (void)cls;
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        std::string message = text;
        const bool onPurpose = closingOnPurpose && message.find("Application reported") != std::string::npos;
        closingOnPurpose = false;
        if (onPurpose)
            return;
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
            message.pop_back();
        AccessLog::library(AccessLog::printable(message));
    }
};

ServiceServer::ServiceServer(Service& service, ServerLimits limits) : service_(service), limits_(limits) {}

ServiceServer::~ServiceServer() { stop(); }

unsigned ServiceServer::descriptorsNeeded(const ServerLimits& limits)
{
    // Besides the connections: the workers' databases, the threads' own, the program's.
    return libraryConnections(limits) + 256;
}

bool ServiceServer::start(const std::string& address, uint16_t port)
{
    stop();
    unsigned cores = std::thread::hardware_concurrency();
    unsigned accountWorkers = limits_.accountWorkers != 0 ? limits_.accountWorkers : std::max(2u, cores / 2);
    const std::string& path = service_.settings().databasePath;
    doorway_ = std::make_unique<Doorway>(limits_);
    // Uploads and downloads wait behind a bounded number of others, rankings
    // (a page costs little) behind any number.
    if (!doorway_->listen(address, port) ||
        !accounts_.start(accountWorkers, path, Service::kQueuedPerWorker, limits_.databaseWait) ||
        !rankings_.start(std::max(1u, limits_.rankingWorkers), path, 0, limits_.databaseWait)) {
        accounts_.stop();
        doorway_.reset();
        return false;
    }
    // The library's own idle time-out backs the doorway up; whole seconds.
    unsigned idleSeconds = unsigned((limits_.requestTime.count() + 999) / 1000);
    // The doorway keeps to the limit; the library's own is split among its
    // threads, and each thread may hold them all rather than refuse one.
    const unsigned threads = std::max(1u, limits_.connectionThreads);
    daemon_ = MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_NO_LISTEN_SOCKET | MHD_ALLOW_SUSPEND_RESUME |
            MHD_USE_SUPPRESS_DATE_NO_CLOCK | MHD_USE_ERROR_LOG,
        0, nullptr, nullptr, &Callbacks::onRequest, this,
        MHD_OPTION_EXTERNAL_LOGGER, &Callbacks::onLibraryMessage, this,
        MHD_OPTION_THREAD_POOL_SIZE, threads,
        MHD_OPTION_CONNECTION_LIMIT, libraryConnections(limits_) * threads,
        MHD_OPTION_CONNECTION_TIMEOUT, std::max(1u, idleSeconds),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,
        MHD_OPTION_STRICT_FOR_CLIENT, 0,
        MHD_OPTION_URI_LOG_CALLBACK, &Callbacks::onUri, this,
        MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::onCompleted, this,
        MHD_OPTION_NOTIFY_CONNECTION, &Callbacks::onConnection, this,
        MHD_OPTION_END);
    if (daemon_ == nullptr) {
        accounts_.stop();
        rankings_.stop();
        doorway_.reset();
        return false;
    }
    port_ = doorway_->port();
    // The log's first second starts with the service.
    AccessLog::flush();
    doorway_->open(
        [this](int fd, const sockaddr_in& peer) {
            return MHD_add_connection(daemon_, fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == MHD_YES;
        },
        [](Http::Head head) {
            return head == Http::Head::TooLarge ? Service::refusal(Http::Refusal::TooLarge)
                                                : framedAnswer("dataError", Http::headFault(head), 400);
        },
        [this](uint32_t address, uint64_t number) {
            return accounts_.take(address, number) || rankings_.take(address, number);
        });
    return true;
}

ServiceServer::Counts ServiceServer::counts() const
{
    Counts counts;
    counts.requestsRead = requestsRead_;
    counts.accountJobsRunning = accounts_.running();
    counts.signUpsRunning = accounts_.backRunning();
    return counts;
}

void ServiceServer::stop()
{
    if (daemon_ == nullptr)
        return;
    // No connection comes in any more; those waiting for their head are closed.
    doorway_->close();
    // The workers end the work they hold; the requests still waiting for a
    // worker are answered "try again later" at once, however many.
    accounts_.stop();
    rankings_.stop();
    // The library has each answered connection back before it stops.
    for (int i = 0; i < 500 && suspended_ > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
    doorway_.reset();
    port_ = 0;
    // Every request is in the log, the folded ones counted.
    AccessLog::flush();
}

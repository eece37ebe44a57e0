// attack.cpp -- the attacker's connections on a thread of their own, the
// normal player's requests on the calling thread, and the guessing flood.
#include "attack.h"

#include "exchanges.h"
#include "tests/service/game_side.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <functional>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Load {
namespace {

constexpr uint32_t kPlayer = loopback(201);
constexpr uint32_t kGuesser = loopback(202);
// The attacking addresses, 127.1.0.1 and on: apart from the players'.
constexpr uint32_t attacker(uint32_t n) { return loopback((1u << 16) + 1 + n); }
// What the slow connections send, a byte a second.
const char kSlowRequest[] = "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 30\r\n\r\ndo=tmService&mode=rank&from=1";

class Attacker {
public:
    Attacker(uint16_t port, const AttackRun& run, AttackReport& report) : port_(port), run_(run), report_(report)
    {
        epoll_ = epoll_create1(0);
    }
    ~Attacker() { ::close(epoll_); }

    void go(const std::atomic<bool>& stop)
    {
        connections_.resize(size_t(run_.addresses) * run_.perAddress);
        for (size_t i = 0; i < connections_.size(); ++i) {
            connections_[i].source = attacker(uint32_t(i / run_.perAddress));
            connections_[i].slow = i % 2 == 1;
            open(i);
        }
        auto nextByte = Clock::now() + std::chrono::seconds(1);
        std::vector<epoll_event> events(1024);
        while (!stop) {
            int n = epoll_wait(epoll_, events.data(), int(events.size()), 50);
            for (int i = 0; i < n; ++i)
                closedByService(size_t(events[i].data.u64));
            auto now = Clock::now();
            for (size_t i = 0; i < connections_.size(); ++i)
                if (connections_[i].fd < 0 && now >= connections_[i].reopen)
                    open(i);
            if (now >= nextByte) {
                nextByte += std::chrono::seconds(1);
                for (Connection& c : connections_)
                    if (c.slow && c.fd >= 0) {
                        ::send(c.fd, kSlowRequest + c.sent % (sizeof kSlowRequest - 1), 1, MSG_NOSIGNAL);
                        ++c.sent;
                    }
            }
        }
        for (Connection& c : connections_)
            if (c.fd >= 0) {
                ++report_.attackHeldAtEnd;
                ::close(c.fd);
            }
    }

private:
    struct Connection {
        int fd = -1;
        uint32_t source = 0;
        bool slow = false;
        size_t sent = 0;
        Clock::time_point reopen;
    };

    void open(size_t i)
    {
        Connection& c = connections_[i];
        c.sent = 0;
        c.reopen = Clock::now() + std::chrono::seconds(1);
        c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in local{}, remote{};
        local.sin_family = remote.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(c.source);
        remote.sin_addr.s_addr = htonl(loopback(1));
        remote.sin_port = htons(port_);
        epoll_event event{};
        event.events = EPOLLRDHUP | EPOLLIN;
        event.data.u64 = i;
        if (c.fd < 0 || ::bind(c.fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            (::connect(c.fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 && errno != EINPROGRESS) ||
            epoll_ctl(epoll_, EPOLL_CTL_ADD, c.fd, &event) != 0) {
            if (c.fd >= 0)
                ::close(c.fd);
            c.fd = -1;
            return;
        }
        ++report_.attackConnections;
    }

    // Anything readable on an attack connection is its end: the service
    // sends nothing else to a request that never comes whole.
    void closedByService(size_t i)
    {
        Connection& c = connections_[i];
        if (c.fd < 0)
            return;
        epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
        ::close(c.fd);
        c.fd = -1;
        c.reopen = Clock::now() + std::chrono::seconds(1);
        ++report_.attackClosed;
    }

    uint16_t port_;
    AttackRun run_;
    AttackReport& report_;
    int epoll_ = -1;
    std::vector<Connection> connections_;
};

// One request and its answer's status word ("" when none came, "(unparsed)" when not framed).
void ask(Exchanges& loop, uint32_t source, const std::string& request, std::function<void(const std::string&, double)> then)
{
    loop.start(source, request, [then](const Exchanges::Result& result) {
        std::string status, payload;
        if (!result.closed)
            return then("", result.ms);
        then(GameSide::parseAnswer(result.response, status, payload) ? status : "(unparsed)", result.ms);
    });
}

void count(Probes& probes, bool good, double ms)
{
    if (!good)
        return;
    ++probes.answered;
    probes.answeredInTime += ms <= 100.0;
    probes.latency.add(ms);
}

uint64_t fileSize(const std::string& path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 ? uint64_t(info.st_size) : 0;
}

} // namespace

AttackReport runAttack(uint16_t port, const AttackRun& run)
{
    AttackReport report;
    Exchanges loop(port);
    const std::string host = "127.0.0.1:" + std::to_string(port);
    const std::string ranking = GameSide::post(host, "do=tmService&mode=rank&from=1");
    const std::string download = GameSide::post(host, GameSide::downloadBody("Prober", "probing"));
    // The player's nickname is claimed before the attack.
    ask(loop, kPlayer, download, [](const std::string&, double) {});
    loop.run(Clock::now() + std::chrono::seconds(10));

    std::atomic<bool> stop{false};
    Attacker attacker(port, run, report);
    std::thread attack([&] { attacker.go(stop); });
    // The attack is in place before the player comes.
    std::this_thread::sleep_for(std::chrono::seconds(3));

    auto start = Clock::now();
    size_t probes = size_t(run.length / run.probeEvery);
    for (size_t i = 0; i < probes; ++i)
        loop.at(start + i * run.probeEvery, [&, i] {
            bool rank = i % 2 == 0;
            Probes& kind = rank ? report.rankings : report.downloads;
            ++kind.asked;
            ask(loop, kPlayer, rank ? ranking : download, [&kind, rank](const std::string& status, double ms) {
                count(kind, rank ? !status.empty() && status != "(unparsed)" && status != "setError" &&
                                       status != "dataError"
                                 : status == "empty" || status == "ok",
                      ms);
            });
        });
    loop.run(start + run.length + std::chrono::seconds(6));
    stop = true;
    attack.join();
    return report;
}

FloodReport runGuessFlood(uint16_t port, const std::string& logPath, const FloodRun& run)
{
    FloodReport report;
    Exchanges loop(port);
    const std::string host = "127.0.0.1:" + std::to_string(port);
    // The player guessed at has claimed its nickname.
    ask(loop, kPlayer, GameSide::post(host, GameSide::downloadBody("Guessed", "right one")),
        [](const std::string&, double) {});
    loop.run(Clock::now() + std::chrono::seconds(10));

    uint64_t logBefore = fileSize(logPath);
    auto start = Clock::now();
    auto end = start + run.length;
    size_t guess = 0;
    std::function<void()> next = [&] {
        if (Clock::now() >= end)
            return;
        std::string body = GameSide::downloadBody("Guessed", "guess" + std::to_string(guess++));
        ask(loop, kGuesser, GameSide::post(host, body), [&](const std::string& status, double) {
            report.requests += !status.empty();
            next();
        });
    };
    for (size_t i = 0; i < run.connections; ++i)
        next();
    loop.run(end + std::chrono::seconds(10));
    report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The service writes what it folded at least once a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    report.logBytes = fileSize(logPath) - logBefore;
    return report;
}

} // namespace Load

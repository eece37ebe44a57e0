// attack.cpp -- the attacker's connections on a thread of their own, and the
// normal player's probes on the calling thread.
#include "attack.h"

#include "exchanges.h"
#include "tests/service/game_side.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Load {
namespace {

constexpr uint32_t kAttacker = loopback(200);
constexpr uint32_t kPlayer = loopback(201);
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
        connections_.resize(run_.idle + run_.slow);
        for (size_t i = 0; i < connections_.size(); ++i) {
            connections_[i].slow = i >= run_.idle;
            open(i);
        }
        auto nextByte = Clock::now() + std::chrono::seconds(1);
        epoll_event events[512];
        while (!stop) {
            int n = epoll_wait(epoll_, events, 512, 50);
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
        local.sin_addr.s_addr = htonl(kAttacker);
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

} // namespace

AttackReport runAttack(uint16_t port, const AttackRun& run)
{
    AttackReport report;
    std::atomic<bool> stop{false};
    Attacker attacker(port, run, report);
    std::thread attack([&] { attacker.go(stop); });
    // The attack is in place before the player comes.
    std::this_thread::sleep_for(std::chrono::seconds(2));

    Exchanges loop(port);
    const std::string host = "127.0.0.1:" + std::to_string(port);
    const std::string request = GameSide::post(host, "do=tmService&mode=rank&from=1");
    auto start = Clock::now();
    size_t probes = size_t(run.length / run.probeEvery);
    for (size_t i = 0; i < probes; ++i)
        loop.at(start + i * run.probeEvery, [&] {
            ++report.probes;
            loop.start(kPlayer, request, [&](const Exchanges::Result& result) {
                std::string status, payload;
                if (!result.closed || !GameSide::parseAnswer(result.response, status, payload) ||
                    status == "setError" || status == "dataError")
                    return;
                ++report.answered;
                report.answeredInTime += result.ms <= 100.0;
                report.latency.add(result.ms);
            }, 2000);
        });
    loop.run(start + run.length + std::chrono::seconds(3));
    stop = true;
    attack.join();
    return report;
}

} // namespace Load

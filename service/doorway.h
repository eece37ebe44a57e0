// doorway.h -- every connection of the service until its request's head is
// in: the listening socket, the limits of connections per address and in
// all, the deadlines for the first bytes, the head and the whole request,
// and the refusal of a head the HTTP library would answer wrongly. At the
// limit in all, the oldest connection whose request is not in yet makes room
// for the new one, else a request waiting for a worker of the address that
// holds the most connections; a request being answered never does. A whole
// head goes to the library with its connection; the doorway keeps counting
// that connection, and cuts it when its request is late, until the library
// reports it closed. Its thread also ends the log's seconds, on the same clock.
#pragma once
#include "service/http_request.h"
#include "service/server_limits.h"
#include "service/service.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <thread>
#include <unordered_map>

class Doorway {
public:
    using Clock = std::chrono::steady_clock;

    // One connection, from its accept to its close.
    struct Entry {
        int fd = -1;
        sockaddr_in peer{};
        uint32_t address = 0; // host order
        Clock::time_point start;
        std::atomic<bool> whole{false}; // its request is read: no deadline any more
        // While its request may wait for a worker, the number it waits under (0: none).
        std::atomic<uint64_t> waiting{0};
        std::atomic<bool> cut{false};   // closed by the doorway, late or to make room
        std::string cutReason;          // why, for the log; set before cut

    private:
        friend class Doorway;
        enum class Stage { Waiting, Lingering, Handed };
        Stage stage = Stage::Waiting;
        size_t received = 0;           // bytes come while waiting for the head
        Clock::time_point lingerUntil; // a refused one is closed by then
        std::list<Entry*>::iterator place;
    };

    // Gives the library a connection whose head is whole; false when it
    // refused it (it has then closed it).
    using HandOver = std::function<bool(int fd, const sockaddr_in& peer)>;
    // The answer to a head refused at the door.
    using Refusal = std::function<Answer(Http::Head)>;
    // Takes back a request of address waiting for a worker under that number,
    // answering it at once (roomReason() says why); false when a worker has it already.
    using TakeBack = std::function<bool(uint32_t address, uint64_t number)>;
    // Why a connection is closed to make room, for the log.
    static std::string roomReason(const ServerLimits& limits);

    explicit Doorway(const ServerLimits& limits);
    ~Doorway();
    Doorway(const Doorway&) = delete;
    Doorway& operator=(const Doorway&) = delete;

    // Listens on a dotted IPv4 address and port (0: any free port); false on failure.
    bool listen(const std::string& address, uint16_t port);
    // The port listened on; 0 when not listening.
    uint16_t port() const { return port_; }
    // Starts letting connections in, on a thread of its own.
    void open(HandOver handOver, Refusal refusal, TakeBack takeBack);
    // Lets no more in and closes the connections still waiting; those given
    // to the library are counted until it reports them closed.
    void close();

    // The library has taken the connection of fd: its entry (nullptr when unknown).
    Entry* arrived(int fd);
    // The library has closed the connection: its entry is gone.
    void closed(Entry* entry);

private:
    void run();
    void acceptAll();
    // Watches the listening socket for the events (0: not at all).
    void watchListener(uint32_t events);
    // Rests the listener a little, after an accept failed for want of resources.
    void pauseListener();
    // A new connection from peer: counted, or refused at once; false when refused.
    bool admit(int fd, const sockaddr_in& peer);
    // At the limit in all: closes a connection to make room for one from an
    // address holding held connections; false when none may go (under the lock).
    bool makeRoom(unsigned held);
    void onReadable(Entry* entry, uint32_t events);
    void handOver(Entry* entry);
    void refuse(Entry* entry, Http::Head head);
    void cutLate(Clock::time_point now);
    long msSince(Clock::time_point start) const;
    // Closes a connection the doorway holds (under the lock), with a log line when reason is given.
    void drop(Entry* entry, const std::string& reason = "");
    // Cuts a connection, the doorway's or the library's (under the lock).
    void cut(Entry* entry, const std::string& reason);
    // Counts a connection no more and deletes its entry (under the lock).
    void forget(Entry* entry);

    ServerLimits limits_;
    int listener_ = -1;
    int epoll_ = -1;
    uint16_t port_ = 0;
    HandOver handOver_;
    Refusal refusal_;
    TakeBack takeBack_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    // Out of descriptors (or kernel memory), the listener is not watched
    // until then: a waiting connection would wake the thread at once, forever.
    std::chrono::steady_clock::time_point listenerPausedUntil_{};
    bool listenerPaused_ = false;

    std::mutex mutex_;
    std::list<Entry*> entries_; // oldest first
    std::unordered_map<uint32_t, unsigned> perAddress_;
    std::unordered_map<int, Entry*> handed_; // given to the library, not yet taken
    size_t cutPending_ = 0;                  // the library's, cut and not yet closed
};

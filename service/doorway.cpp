// doorway.cpp -- accepting, waiting for heads without reading them (the
// library reads them after), the limits, the deadlines and the refusals at
// the door.
#include "service/doorway.h"

#include "service/access_log.h"
#include "service/peer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kListenBacklog = 1024;
// The most of a head looked at; a longer one goes to the library, which
// refuses it for its size (its room for a connection is as large).
constexpr size_t kHeadRoom = 4096;
// How long the door stays open for the rest of a refused request, so that
// closing does not reset the connection before the answer is read.
constexpr std::chrono::seconds kLinger{2};
// How long the listener rests when a connection cannot be accepted for want
// of descriptors: some close meanwhile.
constexpr std::chrono::milliseconds kAcceptPause{50};

std::string ms(std::chrono::milliseconds time) { return std::to_string(time.count()) + " ms"; }

// Reads and drops what has arrived; false when the peer has ended its side or the connection failed.
bool drain(int fd)
{
    char scratch[4096];
    for (;;) {
        ssize_t n = ::recv(fd, scratch, sizeof scratch, MSG_DONTWAIT);
        if (n > 0)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    }
}

} // namespace

Doorway::Doorway(const ServerLimits& limits) : limits_(limits)
{
    // Each deadline falls at or after the one before.
    limits_.headTime = std::min(limits_.headTime, limits_.requestTime);
    limits_.firstBytesTime = std::min(limits_.firstBytesTime, limits_.headTime);
}

Doorway::~Doorway()
{
    close();
    // What the library never took or never reported closed.
    for (Entry* entry : entries_)
        delete entry;
    if (epoll_ >= 0)
        ::close(epoll_);
}

bool Doorway::listen(const std::string& address, uint16_t port)
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    int one = 1;
    socklen_t length = sizeof local;
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.ptr = nullptr;
    if (epoll_ < 0 || listener_ < 0 || inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1 ||
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(listener_, kListenBacklog) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
        epoll_ctl(epoll_, EPOLL_CTL_ADD, listener_, &event) != 0) {
        if (listener_ >= 0)
            ::close(listener_);
        listener_ = -1;
        return false;
    }
    port_ = ntohs(local.sin_port);
    return true;
}

void Doorway::open(HandOver handOver, Refusal refusal, TakeBack takeBack)
{
    handOver_ = std::move(handOver);
    refusal_ = std::move(refusal);
    takeBack_ = std::move(takeBack);
    thread_ = std::thread([this] { run(); });
}

void Doorway::close()
{
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0)
        ::close(listener_);
    listener_ = -1;
    port_ = 0;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry* entry = *it++;
        if (entry->stage != Entry::Stage::Handed)
            drop(entry);
    }
}

Doorway::Entry* Doorway::arrived(int fd)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = handed_.find(fd);
    if (found == handed_.end())
        return nullptr;
    Entry* entry = found->second;
    handed_.erase(found);
    return entry;
}

void Doorway::closed(Entry* entry)
{
    std::lock_guard<std::mutex> lock(mutex_);
    forget(entry);
}

void Doorway::run()
{
    // A tenth of the first deadline, so that a connection is cut close to its time.
    auto tick = std::clamp(limits_.firstBytesTime / 10, std::chrono::milliseconds(10), std::chrono::milliseconds(100));
    auto lastCheck = limits_.clock();
    auto nextFlush = lastCheck + std::chrono::seconds(1);
    epoll_event events[256];
    while (!stopping_) {
        int n = epoll_wait(epoll_, events, 256, int(tick.count()));
        bool listener = false;
        for (int i = 0; i < n; ++i) {
            if (events[i].data.ptr == nullptr)
                listener = true;
            else
                onReadable(static_cast<Entry*>(events[i].data.ptr), events[i].events);
        }
        // New connections last: making room may close one whose event came in this turn.
        if (listener)
            acceptAll();
        if (listenerPaused_ && std::chrono::steady_clock::now() >= listenerPausedUntil_)
            watchListener(EPOLLIN);
        auto now = limits_.clock();
        if (now - lastCheck >= tick) {
            lastCheck = now;
            cutLate(now);
        }
        if (now >= nextFlush) {
            // The log's folded lines go out once a second.
            AccessLog::flush();
            nextFlush = now + std::chrono::seconds(1);
        }
    }
}

void Doorway::acceptAll()
{
    for (;;) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        int fd = ::accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            admit(fd, peer);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            AccessLog::library("cannot accept a connection: " + std::string(std::strerror(errno)));
            pauseListener();
        }
        return;
    }
}

void Doorway::watchListener(uint32_t events)
{
    epoll_event event{};
    event.events = events;
    event.data.ptr = nullptr;
    epoll_ctl(epoll_, EPOLL_CTL_MOD, listener_, &event);
    listenerPaused_ = events == 0;
}

void Doorway::pauseListener()
{
    watchListener(0);
    listenerPausedUntil_ = std::chrono::steady_clock::now() + kAcceptPause;
}

bool Doorway::admit(int fd, const sockaddr_in& peer)
{
    uint32_t address = ntohl(peer.sin_addr.s_addr);
    std::lock_guard<std::mutex> lock(mutex_);
    // The descriptor of one the library took and closed without saying so.
    auto stale = handed_.find(fd);
    if (stale != handed_.end()) {
        Entry* entry = stale->second;
        handed_.erase(stale);
        forget(entry);
    }
    // Read, not held: making room below may forget this address's last entry.
    auto counted = perAddress_.find(address);
    const unsigned fromAddress = counted != perAddress_.end() ? counted->second : 0;
    std::string refused;
    if (fromAddress >= limits_.connectionsPerAddress)
        refused = std::to_string(fromAddress) + " connections from this address open";
    else if (entries_.size() - cutPending_ >= limits_.connections && !makeRoom(fromAddress))
        refused = std::to_string(limits_.connections) + " connections open, every request in";
    if (!refused.empty()) {
        ::close(fd);
        AccessLog::refusal(address, "-", refused);
        return false;
    }
    auto* entry = new Entry;
    entry->fd = fd;
    entry->peer = peer;
    entry->address = address;
    entry->start = limits_.clock();
    entry->place = entries_.insert(entries_.end(), entry);
    ++perAddress_[address];
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
    event.data.ptr = entry;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) {
        drop(entry);
        return false;
    }
    return true;
}

std::string Doorway::roomReason(const ServerLimits& limits)
{
    return "closed to make room: " + std::to_string(limits.connections) + " connections open";
}

bool Doorway::makeRoom(unsigned held)
{
    const std::string reason = roomReason(limits_);
    // The oldest whose request is not in yet: an idle or slow client's.
    auto oldest = std::find_if(entries_.begin(), entries_.end(), [](const Entry* entry) {
        return !entry->cut && !(entry->stage == Entry::Stage::Handed && entry->whole);
    });
    if (oldest != entries_.end()) {
        cut(*oldest, reason);
        return true;
    }
    // Else a request waiting for a worker, of the address that holds the most
    // connections, two more than the newcomer's, its newest first: what an
    // address sends costs it. A request a worker has taken is being answered
    // and stays.
    std::vector<std::pair<unsigned, Entry*>> waiting; // by its address's connections, newest first
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (!(*it)->cut && (*it)->waiting != 0)
            waiting.push_back({perAddress_[(*it)->address], *it});
    std::stable_sort(waiting.begin(), waiting.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto [connections, entry] : waiting) {
        if (connections < held + 2)
            break;
        if (!takeBack_(entry->address, entry->waiting))
            continue;
        // Answered and closed by the library: counted until then, but not in the room.
        entry->cutReason = reason;
        entry->cut = true;
        ++cutPending_;
        return true;
    }
    return false;
}

void Doorway::onReadable(Entry* entry, uint32_t events)
{
    if (entry->stage == Entry::Stage::Lingering) {
        if (!drain(entry->fd)) {
            std::lock_guard<std::mutex> lock(mutex_);
            drop(entry);
        }
        return;
    }
    // Looked at, not read: the library reads the same bytes.
    char head[kHeadRoom];
    ssize_t n;
    do
        n = ::recv(entry->fd, head, sizeof head, MSG_PEEK | MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    Http::Head verdict = n > 0 ? Http::readHead(std::string(head, size_t(n))) : Http::Head::Partial;
    if (n <= 0 || (verdict == Http::Head::Partial && (events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)))) {
        // Gone before its request was in: nothing to answer, a line if it began one.
        if (n > 0)
            AccessLog::access(entry->address, "-", "-", "gone", msSince(entry->start));
        std::lock_guard<std::mutex> lock(mutex_);
        drop(entry);
        return;
    }
    entry->received = size_t(n);
    if (verdict == Http::Head::Whole || (verdict == Http::Head::Partial && entry->received == sizeof head))
        handOver(entry);
    else if (verdict != Http::Head::Partial)
        refuse(entry, verdict);
}

void Doorway::handOver(Entry* entry)
{
    int fd = entry->fd;
    epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        entry->stage = Entry::Stage::Handed;
        handed_[fd] = entry;
    }
    if (handOver_(fd, entry->peer))
        return;
    // The library refused it and has closed it.
    std::lock_guard<std::mutex> lock(mutex_);
    handed_.erase(fd);
    forget(entry);
}

void Doorway::refuse(Entry* entry, Http::Head head)
{
    Answer answer = refusal_(head);
    std::string text = Peer::text(answer);
    // The request is read out first: closing with unread bytes would reset
    // the connection, and the peer could lose the answer. A peer that has
    // ended its side may still read it.
    bool open = drain(entry->fd);
    ::send(entry->fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(entry->fd, SHUT_WR);
    AccessLog::refusal(entry->address, "-", answer.refusal);
    AccessLog::access(entry->address, "-", std::to_string(answer.status), answer.word, msSince(entry->start));
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open) {
        drop(entry);
        return;
    }
    entry->stage = Entry::Stage::Lingering;
    entry->lingerUntil = limits_.clock() + kLinger;
}

long Doorway::msSince(Clock::time_point start) const
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(limits_.clock() - start).count());
}

void Doorway::cutLate(Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry* entry = *it++;
        auto age = now - entry->start;
        if (entry->cut)
            continue;
        switch (entry->stage) {
        case Entry::Stage::Waiting:
            if (entry->received == 0 && age >= limits_.firstBytesTime)
                drop(entry, "nothing sent within " + ms(limits_.firstBytesTime));
            else if (age >= limits_.headTime)
                drop(entry, "request head not whole within " + ms(limits_.headTime));
            break;
        case Entry::Stage::Lingering:
            if (now >= entry->lingerUntil)
                drop(entry);
            break;
        case Entry::Stage::Handed:
            if (!entry->whole && age >= limits_.requestTime)
                cut(entry, "request not whole within " + ms(limits_.requestTime));
            break;
        }
    }
}

void Doorway::drop(Entry* entry, const std::string& reason)
{
    ::close(entry->fd);
    if (!reason.empty())
        AccessLog::refusal(entry->address, "-", reason);
    forget(entry);
}

void Doorway::cut(Entry* entry, const std::string& reason)
{
    if (entry->stage != Entry::Stage::Handed)
        return drop(entry, reason);
    entry->cutReason = reason;
    entry->cut = true;
    ++cutPending_;
    // The library sees the end of the connection and closes it.
    ::shutdown(entry->fd, SHUT_RDWR);
}

void Doorway::forget(Entry* entry)
{
    if (entry->cut)
        --cutPending_;
    entries_.erase(entry->place);
    auto count = perAddress_.find(entry->address);
    if (count != perAddress_.end() && --count->second == 0)
        perAddress_.erase(count);
    delete entry;
}

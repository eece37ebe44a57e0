// The doorway alone, over loopback, with the test in the HTTP library's place:
// at the limit of connections it closes what has not sent its request yet,
// never a request being answered.
#include "loopback_client.h"
#include "service/doorway.h"
#include "service_fixture.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include <mutex>
#include <unistd.h>

namespace {

// The connections the doorway hands over, as the library would take them.
class Library {
public:
    bool take(int fd)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        fds_.push_back(fd);
        ready_.notify_all();
        return true;
    }
    // The next connection handed over, once it comes; -1 past the guard.
    int next()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!waitNotified("the doorway to hand a connection over", ready_, lock, [&] { return !fds_.empty(); }))
            return -1;
        int fd = fds_.front();
        fds_.pop_front();
        return fd;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<int> fds_;
};

class DoorwayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServerLimits limits;
        limits.connections = 3;
        limits.clock = [this] { return clock_.now(); }; // no deadline passes
        doorway_ = std::make_unique<Doorway>(limits);
        ASSERT_TRUE(doorway_->listen("127.0.0.1", 0));
        doorway_->open([this](int fd, const sockaddr_in&) { return library_.take(fd); },
                       [](Http::Head) { return framedAnswer("dataError", "refused", 400); },
                       [this](uint32_t address, uint64_t number) {
                           std::lock_guard<std::mutex> lock(mutex_);
                           takenBack_.push_back({address, number});
                           asked_.notify_all();
                           return number != kBeingAnswered;
                       });
    }
    void TearDown() override
    {
        doorway_->close();
        for (auto [fd, entry] : handed_) {
            doorway_->closed(entry);
            ::close(fd);
        }
    }

    // A connection from source whose whole request the library has taken,
    // waiting for a worker under number (0: answered without one).
    std::unique_ptr<Loopback::Connection> whole(const std::string& source, uint64_t number)
    {
        auto connection = std::make_unique<Loopback::Connection>(source, doorway_->port());
        EXPECT_TRUE(connection->send(GameSide::post("x", "do=tmService&mode=rank&from=1")));
        const int fd = library_.next();
        Doorway::Entry* entry = fd >= 0 ? doorway_->arrived(fd) : nullptr;
        EXPECT_NE(entry, nullptr) << source;
        if (entry != nullptr) {
            entry->whole = true;
            entry->waiting = number;
            handed_.push_back({fd, entry});
        }
        return connection;
    }
    std::unique_ptr<Loopback::Connection> idle(const std::string& source)
    {
        return std::make_unique<Loopback::Connection>(source, doorway_->port(), true);
    }
    // The requests taken back so far, once there are at least n (fewer past the guard).
    std::vector<std::pair<uint32_t, uint64_t>> takenBack(size_t n)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        waitNotified("the doorway to ask for " + std::to_string(n) + " requests back", asked_, lock,
                     [&] { return takenBack_.size() >= n; });
        return takenBack_;
    }

    // A worker took this one between its being read and the doorway's asking.
    static constexpr uint64_t kBeingAnswered = 8;
    DrivenClock clock_;
    std::unique_ptr<Doorway> doorway_;
    Library library_;
    std::vector<std::pair<int, Doorway::Entry*>> handed_;
    std::mutex mutex_;
    std::condition_variable asked_;
    std::vector<std::pair<uint32_t, uint64_t>> takenBack_;
};

constexpr uint32_t address(uint32_t last) { return (127u << 24) | last; }

TEST_F(DoorwayTest, ARequestBeingAnsweredIsNeverClosedToMakeRoom)
{
    // The oldest connection's request is in and being answered; the next one has sent nothing.
    auto answering = whole("127.0.0.2", 0);
    auto first = idle("127.0.0.3");
    auto second = idle("127.0.0.4");
    // Newcomers at the limit: what has sent nothing makes room, oldest first.
    auto third = idle("127.0.0.5");
    EXPECT_TRUE(first->closedUnanswered());
    auto fourth = idle("127.0.0.6");
    EXPECT_TRUE(second->closedUnanswered());
    EXPECT_TRUE(answering->quiet());
    EXPECT_TRUE(third->quiet());
    EXPECT_TRUE(takenBack(0).empty());
}

TEST_F(DoorwayTest, AtTheLimitTheBusiestAddressGivesUpARequestWaitingForAWorker)
{
    // Every place holds a request that is in: one being answered, two of one
    // address waiting for a worker, the newest of which a worker has just taken.
    auto answering = whole("127.0.0.2", 0);
    auto older = whole("127.0.0.9", 7);
    auto newer = whole("127.0.0.9", kBeingAnswered);
    auto newcomer = idle("127.0.0.4");
    // Let in: the busiest address's older waiting request was taken back
    // (answered by its taker, not closed by the doorway).
    const auto asked = takenBack(2);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair(address(9), kBeingAnswered));
    EXPECT_EQ(asked[1], std::make_pair(address(9), uint64_t(7)));
    EXPECT_TRUE(newcomer->quiet());
    for (auto* standing : {answering.get(), older.get(), newer.get()})
        EXPECT_TRUE(standing->quiet());
    // An address holding no more than another does not make it give one up:
    // at the limit again, the newcomer that has sent nothing goes.
    auto another = idle("127.0.0.5");
    EXPECT_TRUE(newcomer->closedUnanswered());
    EXPECT_EQ(takenBack(2).size(), 2u);
}

} // namespace

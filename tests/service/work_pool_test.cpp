// The workers' queues: turns address by address, a place for every address
// past the bound at the busiest one's cost, the sign-ups' share of the time
// and one worker kept from them, and a stop that does not work through what
// waits.
#include "../temp_dir.h"
#include "driven_clock.h"
#include "service/turn_queue.h"
#include "service/work_pool.h"

#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::chrono::seconds;
using Queue = TurnQueue<std::string>;

// Adds job of address to the queue; what it did, and the jobs that gave up their places for it.
std::string add(Queue& queue, uint32_t address, const std::string& job, size_t bound = 0)
{
    static uint64_t ticket = 0;
    Queue::Waiting waiting{++ticket, address, job};
    std::vector<Queue::Waiting> dropped;
    std::string result = queue.add(waiting, bound, dropped) == Queue::Added::Queued ? "queued" : "refused";
    for (const auto& d : dropped)
        result += " dropping " + d.job;
    return result;
}

std::string takeAll(Queue& queue)
{
    std::string order;
    for (const auto& waiting : queue.takeAll())
        order += waiting.job + " ";
    return order;
}

TEST(TurnQueueTest, TurnsGoAddressByAddress)
{
    Queue queue;
    for (const char* job : {"a1", "a2", "a3"})
        add(queue, 1, job);
    add(queue, 2, "b1");
    add(queue, 3, "c1");
    add(queue, 2, "b2");
    EXPECT_EQ(takeAll(queue), "a1 b1 c1 a2 b2 a3 ");
    // A job taken back by its number leaves the others their turns.
    Queue::Waiting a4{100, 1, "a4"}, b3{101, 2, "b3"}, out;
    std::vector<Queue::Waiting> none;
    queue.add(a4, 0, none);
    queue.add(b3, 0, none);
    EXPECT_TRUE(queue.remove(1, 100, out));
    EXPECT_EQ(out.job, "a4");
    EXPECT_FALSE(queue.remove(1, 100, out)) << "taken back already";
    EXPECT_EQ(takeAll(queue), "b3 ");
}

TEST(TurnQueueTest, PastItsBoundTheBusiestAddressPaysForANewcomer)
{
    Queue queue;
    constexpr size_t kBound = 4;
    struct Step {
        uint32_t address;
        const char* job;
        const char* result;
    } steps[] = {
        {1, "a1", "queued"}, {1, "a2", "queued"}, {1, "a3", "queued"}, {2, "b1", "queued"}, // full
        {3, "c1", "queued dropping a3"}, // nothing waiting of its own: its place, from the busiest's newest
        {4, "d1", "queued dropping a2"},
        {5, "e1", "queued"},  // every address holds one: it keeps one too, past the bound
        {2, "b2", "refused"}, // holds one already, and none holds three
        {1, "a4", "refused"},
    };
    for (const Step& step : steps)
        EXPECT_EQ(add(queue, step.address, step.job, kBound), step.result) << step.job;
    EXPECT_EQ(takeAll(queue), "a1 b1 c1 d1 e1 ");
}

// A job that holds its worker until released.
struct Holder {
    std::promise<void> started, released;
    std::shared_future<void> release = released.get_future().share();
    bool done = false;
    WorkPool::Job job()
    {
        return [this](WorkPool::Call, PlayerStore*) {
            started.set_value();
            release.wait();
            return WorkPool::Next::Done;
        };
    }
    // Once the job has begun; the pool's worker takes it in its time.
    bool holding()
    {
        started.get_future().wait();
        return true;
    }
    void let()
    {
        if (!done)
            released.set_value();
        done = true;
    }
};

// The names of the jobs in the order they were called, "(dropped)" before
// those not run. A job may cost time on the pool's clock, and may first go
// on to the back queue as a sign-up's first turn does ("name?" that turn).
struct Order {
    std::mutex mutex;
    std::string names;
    DrivenClock clock;
    WorkPool::Job job(const std::string& name, std::chrono::milliseconds cost = {},
                      std::chrono::milliseconds firstTurn = {}, bool goesBack = false)
    {
        return [this, name, cost, firstTurn, goesBack, first = goesBack](WorkPool::Call call,
                                                                         PlayerStore*) mutable {
            std::lock_guard<std::mutex> lock(mutex);
            if (call != WorkPool::Call::Run) {
                names += "(dropped)" + name + " ";
                return WorkPool::Next::Done;
            }
            names += name + (first ? "? " : " ");
            clock.advance(first ? firstTurn : cost);
            if (first) {
                first = false;
                return WorkPool::Next::Back;
            }
            return WorkPool::Next::Done;
        };
    }
    std::string read()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return names;
    }
    // The names once they are as long as expected; the pool's stop ends a wait that never would.
    std::string readOnce(const std::string& expected)
    {
        while (read().size() < expected.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return read();
    }
};

// A pool with one worker held by a job until the test lets it go.
class HeldPoolTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        holder_.let();
        pool_.stop();
    }
    void holdOne(size_t workers, WorkPool::Queue queue = WorkPool::Queue::Front)
    {
        ASSERT_TRUE(pool_.start(workers, dir_.file("pool.db")));
        ASSERT_EQ(pool_.post(1, 1, holder_.job(), queue), WorkPool::Posted::Queued);
        ASSERT_TRUE(holder_.holding());
    }

    TempDir dir_;
    Holder holder_;
    Order order_;
    WorkPool pool_{[this] { return order_.clock.now(); }};
};

TEST(WorkPoolTest, SignUpsGetAQuarterOfTheTimeWhilePlayersWait)
{
    using std::chrono::milliseconds;
    struct Case {
        const char* what;
        int players;
        milliseconds playerCost;
        int signUps;
        bool signUpsFirstInFront; // each sign-up's first turn in the front queue, as the service's are
        milliseconds firstTurnCost, signUpCost;
        const char* order;
    } cases[] = {
        // Nothing is known of a sign-up's cost before the first: it goes at once.
        {"alike costs", 8, milliseconds(10), 2, false, {}, milliseconds(10), "s1 p1 p2 p3 s2 p4 p5 p6 p7 p8 "},
        {"dear sign-ups", 8, milliseconds(1), 2, false, {}, milliseconds(30), "s1 p1 p2 p3 p4 p5 p6 p7 p8 s2 "},
        {"cheap sign-ups", 4, milliseconds(30), 4, false, {}, milliseconds(10),
         "s1 p1 s2 p2 s3 p3 s4 p4 "},
        // A sign-up's first turn costs a key check and a lookup, its back
        // turn a hash and a synced commit: the first turns of twelve, ahead
        // of a player, buy no sign-up a turn ahead of it.
        {"first turns ahead of a player", 1, milliseconds(20), 12, true, milliseconds(1), milliseconds(500),
         "s1? s1 s2? s3? s4? s5? s6? s7? s8? s9? s10? s11? s12? p1 s2 s3 s4 s5 s6 s7 s8 s9 s10 s11 s12 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Holder holder;
        Order order;
        WorkPool pool([&order] { return order.clock.now(); });
        ASSERT_TRUE(pool.start(1, dir.file("pool.db")));
        ASSERT_EQ(pool.post(1, 1, holder.job()), WorkPool::Posted::Queued);
        ASSERT_TRUE(holder.holding());
        uint64_t ticket = 10;
        for (int i = 1; i <= c.signUps; ++i, ++ticket)
            pool.post(uint32_t(100 + i), ticket, order.job("s" + std::to_string(i), c.signUpCost, c.firstTurnCost, c.signUpsFirstInFront),
                      c.signUpsFirstInFront ? WorkPool::Queue::Front : WorkPool::Queue::Back);
        for (int i = 1; i <= c.players; ++i, ++ticket)
            pool.post(uint32_t(200 + i), ticket, order.job("p" + std::to_string(i), c.playerCost));
        holder.let();
        EXPECT_EQ(order.readOnce(c.order), c.order);
        pool.stop();
    }
}

TEST_F(HeldPoolTest, OneWorkerIsKeptFromTheSignUps)
{
    holdOne(2, WorkPool::Queue::Back);
    // While it runs, the other worker serves the players only.
    pool_.post(2, 2, order_.job("s1"), WorkPool::Queue::Back);
    pool_.post(3, 3, order_.job("f1"));
    EXPECT_EQ(order_.readOnce("f1 "), "f1 ") << "the sign-up waits for the held worker";
}

TEST_F(HeldPoolTest, StopAnswersWhatWaitsWithoutWorkingThroughIt)
{
    holdOne(1);
    for (uint64_t i = 0; i < 10; ++i)
        pool_.post(uint32_t(2 + i % 3), 2 + i, order_.job("j" + std::to_string(i)));
    // Stopping answers them while the held job still runs.
    std::thread stopper([&] { pool_.stop(); });
    const std::string dropped = "(dropped)j0 (dropped)j1 (dropped)j2 (dropped)j3 (dropped)j4 (dropped)j5 "
                                "(dropped)j6 (dropped)j7 (dropped)j8 (dropped)j9 ";
    EXPECT_EQ(order_.readOnce(dropped), dropped);
    holder_.let();
    stopper.join();
    EXPECT_EQ(pool_.post(9, 99, order_.job("late")), WorkPool::Posted::Stopped);
}

} // namespace

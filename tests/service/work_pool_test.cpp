// The workers' two queues: the back one waits for the front one, and one
// worker (of two or more) is kept from it, so that a front job never waits
// for back jobs to end.
#include "../temp_dir.h"
#include "service/work_pool.h"

#include <future>
#include <gtest/gtest.h>

namespace {

using std::chrono::seconds;

TEST(WorkPoolTest, OneWorkerIsKeptFromTheBackQueue)
{
    TempDir dir;
    WorkPool pool;
    ASSERT_TRUE(pool.start(2, dir.file("pool.db")));
    // Two back jobs that hold their workers until released.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started[2];
    for (std::promise<void>& start : started) {
        auto back = [&start, released](PlayerStore&) {
            start.set_value();
            released.wait();
        };
        ASSERT_EQ(pool.post(back, WorkPool::Queue::Back), WorkPool::Posted::Queued);
    }
    std::future<void> first = started[0].get_future(), second = started[1].get_future();
    ASSERT_EQ(first.wait_for(seconds(30)), std::future_status::ready);
    // The second waits while the first runs: the other worker stays free
    // (a worker would have taken it long before this second is out).
    EXPECT_EQ(second.wait_for(seconds(1)), std::future_status::timeout);
    std::promise<void> frontDone;
    ASSERT_EQ(pool.post([&frontDone](PlayerStore&) { frontDone.set_value(); }), WorkPool::Posted::Queued);
    EXPECT_EQ(frontDone.get_future().wait_for(seconds(30)), std::future_status::ready);

    release.set_value();
    pool.stop(); // runs what is queued
    EXPECT_EQ(second.wait_for(seconds(0)), std::future_status::ready);
    EXPECT_EQ(pool.post([](PlayerStore&) {}), WorkPool::Posted::Stopped);
}

} // namespace

// stepped_pool.h -- a real work pool stepped job by job on a driven clock:
// each job, at its turn, says what it costs and waits; once the pool has
// settled (no free worker may begin anything), the job due first ends with
// the clock at its end, jobs due together in the order they were posted and
// their turns taken. Every worker is held until the test has posted all its
// jobs. So what the pool chooses is the same on any machine, however its
// threads are scheduled, and every worker count can be tried.
#pragma once
#include "../temp_dir.h"
#include "../wait_guard.h"
#include "service/work_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SteppedPool {
public:
    using ms = std::chrono::milliseconds;
    enum class Kind { Player, SignUp };
    // One turn of a job: its cost, and what it asks for after (Back: the
    // first turn of a sign-up, which waits among the players' turns).
    struct Turn {
        ms cost;
        WorkPool::Next next = WorkPool::Next::Done;
    };
    // A turn that ran: whose, when, and how many of the sign-ups' ran beside it.
    struct Ran {
        Kind kind;
        std::chrono::nanoseconds from, to;
    };

    // Starts the pool with every worker held, at no cost, until the first
    // runUntil: what the test posts meanwhile waits, in the order posted.
    explicit SteppedPool(size_t workers) : workers_(workers)
    {
        started_ = pool_.start(workers, dir_.file("pool.db"));
        for (size_t i = 0; started_ && i < workers; ++i)
            post(0, Kind::Player, {{ms(0)}}, WorkPool::Queue::Front);
        started_ = started_ && waitUntil("every worker to be held", [&] {
            std::lock_guard<std::mutex> lock(mutex_);
            return running_.size() == workers;
        });
    }
    ~SteppedPool()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
        }
        released_.notify_all();
        pool_.stop();
    }
    bool started() const { return started_; }

    // Posts a job of address whose turns go as given.
    void post(uint32_t address, Kind kind, std::vector<Turn> turns, WorkPool::Queue queue)
    {
        auto script = std::make_shared<std::vector<Turn>>(std::move(turns));
        const uint64_t ticket = ++tickets_;
        pool_.post(address, ticket, [this, kind, script, ticket, at = size_t(0)](WorkPool::Call call,
                                                                                  PlayerStore*) mutable {
            if (call != WorkPool::Call::Run || at >= script->size())
                return WorkPool::Next::Done;
            const Turn turn = (*script)[at++];
            run(kind, turn.cost, turn.next == WorkPool::Next::Back, ticket * 16 + at);
            return turn.next;
        }, queue);
    }

    // Steps the pool until the clock reaches `until` or nothing runs; the
    // turns that ran (those still running cut at the clock).
    std::vector<Ran> runUntil(ms until)
    {
        std::vector<Ran> ran;
        for (;;) {
            if (!waitUntil("the work pool to settle", [&] { return settled(); }, std::chrono::microseconds(20)))
                return ran;
            std::unique_lock<std::mutex> lock(mutex_);
            maxSignUpsAtOnce_ = std::max(maxSignUpsAtOnce_, signUpsRunning());
            auto next = std::min_element(running_.begin(), running_.end(), [](const Running& a, const Running& b) {
                return a.to != b.to ? a.to < b.to : a.number < b.number;
            });
            if (next == running_.end())
                return ran;
            if (next->to > until) {
                for (const Running& r : running_)
                    ran.push_back({r.kind, r.from, until});
                return ran;
            }
            now_ = next->to.count();
            ran.push_back({next->kind, next->from, next->to});
            running_.erase(next);
            lock.unlock();
            released_.notify_all();
        }
    }

    // The most turns of the sign-ups' own queue that ran at once.
    size_t maxSignUpsAtOnce() const { return maxSignUpsAtOnce_; }
    size_t workers() const { return workers_; }

private:
    struct Running {
        Kind kind;
        bool firstTurn; // a sign-up's first, which waited among the players' turns
        std::chrono::nanoseconds from, to;
        uint64_t number;
    };

    // number names the job and its turn, whichever thread runs it.
    void run(Kind kind, ms cost, bool firstTurn, uint64_t number)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const std::chrono::nanoseconds from(now_.load());
        running_.push_back({kind, firstTurn, from, from + cost, number});
        released_.wait(lock, [&] {
            return ending_ || std::none_of(running_.begin(), running_.end(),
                                           [&](const Running& r) { return r.number == number; });
        });
    }

    // Every job the pool runs waits here, and no free worker may begin another.
    bool settled()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const size_t before = pool_.running();
        const bool poolSettled = pool_.settled();
        return poolSettled && before == running_.size() && pool_.running() == before;
    }

    size_t signUpsRunning() const
    {
        return size_t(std::count_if(running_.begin(), running_.end(),
                                    [](const Running& r) { return r.kind == Kind::SignUp && !r.firstTurn; }));
    }

    TempDir dir_;
    size_t workers_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<Running> running_;
    std::atomic<int64_t> now_{0};
    uint64_t tickets_ = 0;
    size_t maxSignUpsAtOnce_ = 0;
    bool ending_ = false, started_ = false;
    const std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
    WorkPool pool_{[this] { return origin_ + std::chrono::nanoseconds(now_.load()); }};
};

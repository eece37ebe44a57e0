// work_pool.cpp -- the two queues, their share of the turns, and the workers.
#include "service/work_pool.h"

#include <algorithm>

namespace {

using Job = WorkPool::Job;

void dropAll(std::vector<TurnQueue<Job>::Waiting>& dropped, WorkPool::Call why)
{
    for (auto& waiting : dropped)
        waiting.job(why, nullptr);
    dropped.clear();
}

} // namespace

bool WorkPool::start(size_t threads, const std::string& path, size_t perWorker, std::chrono::milliseconds lockWait)
{
    stop();
    bound_ = perWorker * threads;
    for (size_t i = 0; i < threads; ++i) {
        stores_.push_back(std::make_unique<PlayerStore>());
        if (!stores_.back()->open(path, lockWait)) {
            stores_.clear();
            return false;
        }
    }
    accepting_ = true;
    for (auto& store : stores_)
        threads_.emplace_back([this, s = store.get()] { work(*s); });
    return true;
}

WorkPool::Posted WorkPool::post(uint32_t address, uint64_t ticket, Job job, Queue queue)
{
    std::vector<Waiting> dropped;
    Waiting waiting{ticket, address, std::move(job)};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!accepting_)
            return Posted::Stopped;
        if (queues_[queue == Queue::Front ? 0 : 1].add(waiting, bound_, dropped) == TurnQueue<Job>::Added::Refused)
            return Posted::Full;
    }
    ready_.notify_one();
    dropAll(dropped, Call::TooMany);
    return Posted::Queued;
}

bool WorkPool::take(uint32_t address, uint64_t ticket)
{
    Waiting waiting;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!queues_[0].remove(address, ticket, waiting) && !queues_[1].remove(address, ticket, waiting))
            return false;
    }
    waiting.job(Call::TakenBack, nullptr);
    return true;
}

size_t WorkPool::running() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

void WorkPool::stop()
{
    std::vector<Waiting> waiting;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        accepting_ = false;
        for (TurnQueue<Job>& queue : queues_)
            for (Waiting& w : queue.takeAll())
                waiting.push_back(std::move(w));
    }
    ready_.notify_all();
    // Answered at once, while the workers end what they hold.
    dropAll(waiting, Call::Stopping);
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
    stores_.clear();
}

bool WorkPool::backTurn() const
{
    // One worker is kept from the back queue (when there are two or more):
    // a front job then never waits for back jobs to end.
    const size_t backWorkers = std::max<size_t>(1, stores_.size() - 1);
    if (queues_[1].empty() || backRunning_ >= backWorkers)
        return false;
    return queues_[0].empty() || frontSinceBack_ >= kFrontTimePerBackTime * lastBack_;
}

bool WorkPool::requeue(Waiting& waiting, Next next, std::vector<Waiting>& dropped, Call& why)
{
    if (next == Next::Done)
        return true;
    why = Call::Stopping;
    if (!accepting_)
        return false;
    // Another turn of its address: its place is its own already.
    if (next == Next::Again)
        return queues_[0].add(waiting, 0, dropped) == TurnQueue<Job>::Added::Queued;
    why = Call::TooMany;
    return queues_[1].add(waiting, bound_, dropped) == TurnQueue<Job>::Added::Queued;
}

void WorkPool::work(PlayerStore& store)
{
    for (;;) {
        Waiting waiting;
        bool fromBack = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [&] { return !accepting_ || !queues_[0].empty() || backTurn(); });
            if (!accepting_)
                return; // what waits is answered by stop()
            fromBack = backTurn();
            waiting = queues_[fromBack ? 1 : 0].take();
            ++running_;
            if (fromBack) {
                ++backRunning_;
                frontSinceBack_ = Clock::duration::zero();
            }
        }
        const Clock::time_point began = clock_();
        Next next = waiting.job(Call::Run, &store);
        const Clock::duration took = clock_() - began;
        std::vector<Waiting> shed; // jobs that gave up their places for it
        Call why = Call::Stopping;
        bool queued;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --running_;
            if (fromBack) {
                --backRunning_;
                lastBack_ = took;
            } else {
                frontSinceBack_ += took;
            }
            queued = requeue(waiting, next, shed, why);
        }
        ready_.notify_all();
        if (!queued)
            waiting.job(why, nullptr);
        dropAll(shed, Call::TooMany);
    }
}

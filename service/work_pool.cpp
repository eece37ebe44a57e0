// work_pool.cpp -- the two job queues and their workers.
#include "service/work_pool.h"

#include <algorithm>

bool WorkPool::start(size_t threads, const std::string& path)
{
    stop();
    for (size_t i = 0; i < threads; ++i) {
        stores_.push_back(std::make_unique<PlayerStore>());
        if (!stores_.back()->open(path)) {
            stores_.clear();
            return false;
        }
    }
    accepting_ = true;
    for (auto& store : stores_)
        threads_.emplace_back([this, s = store.get()] { work(*s); });
    return true;
}

WorkPool::Posted WorkPool::post(Job job, Queue queue, size_t perWorker)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!accepting_)
            return Posted::Stopped;
        std::deque<Job>& jobs = queues_[queue == Queue::Front ? 0 : 1];
        if (perWorker != 0 && jobs.size() >= perWorker * stores_.size())
            return Posted::Full;
        jobs.push_back(std::move(job));
    }
    ready_.notify_one();
    return Posted::Queued;
}

void WorkPool::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        accepting_ = false;
    }
    ready_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
    stores_.clear();
}

void WorkPool::work(PlayerStore& store)
{
    std::deque<Job>& front = queues_[0];
    std::deque<Job>& back = queues_[1];
    // One worker is kept from the back queue (when there are two or more):
    // a front job then never waits for back jobs to end.
    const size_t backWorkers = std::max<size_t>(1, stores_.size() - 1);
    auto backReady = [&] { return !back.empty() && backRunning_ < backWorkers; };
    for (;;) {
        Job job;
        bool fromBack = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [&] { return !front.empty() || backReady() || !accepting_; });
            if (!front.empty()) {
                job = std::move(front.front());
                front.pop_front();
            } else if (backReady()) {
                job = std::move(back.front());
                back.pop_front();
                fromBack = true;
                ++backRunning_;
            } else {
                return; // stopped; the back jobs left go to the workers running back jobs
            }
        }
        job(store);
        if (fromBack) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                --backRunning_;
            }
            ready_.notify_one();
        }
    }
}

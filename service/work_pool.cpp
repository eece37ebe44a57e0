// work_pool.cpp -- the two job queues and their workers.
#include "service/work_pool.h"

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
        if (perWorker != 0 && jobs.size() >= perWorker * threads_.size())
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
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [&] { return !front.empty() || !back.empty() || !accepting_; });
            std::deque<Job>& jobs = !front.empty() ? front : back;
            if (jobs.empty())
                return; // stopped, and nothing left to run
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        job(store);
    }
}

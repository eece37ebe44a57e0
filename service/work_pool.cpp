// work_pool.cpp -- the job queue and its workers.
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

bool WorkPool::post(Job job)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!accepting_)
            return false;
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
    return true;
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
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [this] { return !jobs_.empty() || !accepting_; });
            if (jobs_.empty())
                return; // stopped, and nothing left to run
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job(store);
    }
}

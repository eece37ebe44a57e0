// work_pool.h -- worker threads that answer requests away from the threads
// that handle connections: password hashing and database work wait here, not
// in front of other players' requests. Each worker has its own connection to
// the database. Jobs wait in two queues: the back one is served only when
// the front one is empty, and by all workers but one at most, so that work
// put behind never delays the rest.
#pragma once
#include "service/player_store.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class WorkPool {
public:
    // A job gets the database connection of the worker that runs it.
    using Job = std::function<void(PlayerStore& store)>;
    enum class Queue { Front, Back };
    enum class Posted { Queued, Full, Stopped };

    WorkPool() = default;
    ~WorkPool() { stop(); }
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // Starts threads workers, each with a connection to the database at path;
    // false (and nothing started) when one cannot be opened.
    bool start(size_t threads, const std::string& path);
    // Queues a job for the first free worker, behind the jobs already in its
    // queue. Full (and not queued) when the queue already holds perWorker jobs
    // for each worker (0: no bound); Stopped once the pool is stopping.
    Posted post(Job job, Queue queue = Queue::Front, size_t perWorker = 0);
    // Runs the jobs already queued, then ends the workers. New jobs are refused.
    void stop();

private:
    void work(PlayerStore& store);

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job> queues_[2]; // front, back
    size_t backRunning_ = 0;    // back-queue jobs being run
    bool accepting_ = false;
    std::vector<std::unique_ptr<PlayerStore>> stores_;
    std::vector<std::thread> threads_;
};

// work_pool.h -- worker threads that answer requests away from the threads
// that handle connections: password hashing and database work wait here, not
// in front of other players' requests. Each worker has its own connection to
// the database. Jobs wait in two queues, each taking its turns address by
// address (turn_queue.h): the players', and behind it the sign-ups', which
// get a fixed share of the workers' time and never the last worker, so that
// neither kind keeps the other waiting long. No worker ever waits on a peer.
#pragma once
#include "service/player_store.h"
#include "service/turn_queue.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class WorkPool {
public:
    enum class Queue { Front, Back };
    // Why a job is called: to run on a worker, or to be answered at once,
    // its work not done.
    enum class Call {
        Run,      // with the worker's database connection
        Stopping, // the pool is stopping
        TooMany,  // its place went to a job of a less busy address
        TakenBack // taken back by its number (take)
    };
    // What a job that ran asks for: nothing more, another turn of its
    // address, or a turn in the back queue.
    enum class Next { Done, Again, Back };
    // store is the worker's when call is Run, else null.
    using Job = std::function<Next(Call call, PlayerStore* store)>;
    enum class Posted { Queued, Full, Stopped };

    using Clock = std::chrono::steady_clock;
    // While both queues have work, a back turn waits until the front has had
    // this many times the time the last back turn took: the sign-ups get a
    // quarter of the workers' time. Time, not turns: a sign-up's first turn
    // (a key check and a lookup) costs next to nothing, its back turn a hash
    // and a synced commit, so that counted by turns, the sign-ups' own first
    // turns would buy them most of the time while players wait.
    static constexpr int kFrontTimePerBackTime = 3;

    // clock times the jobs; tests drive their own.
    explicit WorkPool(std::function<Clock::time_point()> clock = Clock::now) : clock_(std::move(clock)) {}
    ~WorkPool() { stop(); }
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // Starts threads workers, each with a connection to the database at path
    // whose writers wait lockWait for another program's lock, each queue
    // holding perWorker jobs for each worker (0: no bound); false (and
    // nothing started) when a connection cannot be opened.
    bool start(size_t threads, const std::string& path, size_t perWorker = 0,
               std::chrono::milliseconds lockWait = PlayerStore::kLockWait);
    // Queues a job of address, numbered ticket (unique), behind that
    // address's jobs in that queue. Past the queue's bound it turns the job
    // away (Full) or drops a busier address's newest job for it (called at
    // once with TooMany); Stopped once the pool stops.
    Posted post(uint32_t address, uint64_t ticket, Job job, Queue queue = Queue::Front);
    // Takes back the job of that ticket while it still waits, and calls it at
    // once with TakenBack; false when no job of that number waits (a worker
    // has it, or it is done).
    bool take(uint32_t address, uint64_t ticket);
    // The jobs being run.
    size_t running() const;
    // Ends the workers once their current jobs are done; the jobs still
    // waiting are called with Stopping. New jobs are refused.
    void stop();

private:
    using Waiting = TurnQueue<Job>::Waiting;

    void work(PlayerStore& store);
    // Whether the next turn goes to the back queue (under the lock).
    bool backTurn() const;
    // After a job's run: queues it again as it asks, or hands it back to be dropped.
    bool requeue(Waiting& waiting, Next next, std::vector<Waiting>& dropped, Call& why);

    mutable std::mutex mutex_;
    std::condition_variable ready_;
    TurnQueue<Job> queues_[2]; // front, back
    size_t bound_ = 0;         // jobs each queue holds before turning some away; 0: no bound
    std::function<Clock::time_point()> clock_;
    size_t running_ = 0;              // jobs being run
    size_t backRunning_ = 0;          // of them, back-queue ones
    Clock::duration frontSinceBack_{}; // time of the front jobs run since the last back turn began
    Clock::duration lastBack_{};       // how long the last back turn took
    bool accepting_ = false;
    std::vector<std::unique_ptr<PlayerStore>> stores_;
    std::vector<std::thread> threads_;
};

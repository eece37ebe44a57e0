// work_pool.h -- worker threads that answer requests away from the threads
// that handle connections: password hashing and database work wait here, not
// in front of other players' requests. Each worker has its own connection to
// the database. Jobs wait in two queues, each taking its turns address by
// address (turn_queue.h): the players', and behind it the sign-ups', which
// get at most a quarter of the workers' time and never the last worker, so that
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
    // While players wait, the sign-ups get at most a quarter of the
    // workers' time, however many workers: the players' turns pay their time
    // into an account, every turn of a sign-up (its first, in the front
    // queue, and each of its own) costs it this many times its time, and a
    // back turn begins only once the account holds what it may cost. Time,
    // not turns: a sign-up's first turn (a key check and a lookup), or one
    // that only finds its client gone, costs next to nothing, its claim a
    // hash and a synced commit.
    static constexpr int kFrontTimePerBackTime = 3;
    // What a player's turn costs, as the sign-ups' are held against it: the
    // dearest of this many last players' turns.
    static constexpr size_t kPlayerTurnsKept = 8;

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
    // The jobs being run, and of them, those taken from the back queue.
    size_t running() const;
    size_t backRunning() const;
    // Whether no free worker may begin a waiting job until a running one
    // ends: every worker is busy, or what waits must wait its share. The
    // pool's choices hang on nothing else, so tests that drive its clock
    // step it job by job.
    bool settled() const;
    // Ends the workers once their current jobs are done; the jobs still
    // waiting are called with Stopping. New jobs are refused.
    void stop();

private:
    using Waiting = TurnQueue<Job>::Waiting;

    void work(PlayerStore& store);
    // Whether the next turn goes to the back queue (under the lock).
    bool backTurn() const;
    // Whether back turns may run side by side while players wait: what a
    // back turn may cost is known to be a claim's (under the lock).
    bool claimCostKnown() const;
    // A job's turn as the account sees it: from which queue, whether the
    // players pay for it (they wait), and what it holds of their time.
    struct Turn {
        bool fromBack = false;
        bool charged = false;
        Clock::duration held{};
    };
    // Counts a turn beginning now (under the lock).
    Turn begin(bool fromBack);
    // Counts it ended: what it cost, to whom (under the lock).
    void end(const Turn& turn, Clock::duration took, Next next);
    // Once the job is queued again or done: nothing is owed while no player
    // waits, and nothing saved beyond one back turn while no sign-up waits.
    void settle();
    // After a job's run: queues it again as it asks, or hands it back to be
    // dropped. A sign-up's every turn stays in the back queue.
    bool requeue(Waiting& waiting, bool fromBack, Next next, std::vector<Waiting>& dropped, Call& why);

    mutable std::mutex mutex_;
    std::condition_variable ready_;
    TurnQueue<Job> queues_[2]; // front, back
    size_t bound_ = 0;         // jobs each queue holds before turning some away; 0: no bound
    std::function<Clock::time_point()> clock_;
    size_t running_ = 0;              // jobs being run
    size_t backRunning_ = 0;          // of them, back-queue ones
    // The players' time run, less kFrontTimePerBackTime times the sign-ups'
    // time run and held while players waited. Cleared of debt at any turn's
    // end that leaves no player waiting, and of savings beyond one back turn
    // at any that leaves no sign-up waiting.
    Clock::duration balance_{};
    // What a back turn may cost: the dearest since the pool started, so that
    // no run of cheap ones lets dear ones start on a cost they do not have.
    Clock::duration backDearest_{};
    bool backSeen_ = false;                   // a back turn has ended
    std::vector<Clock::duration> playerTurns_; // the last kPlayerTurnsKept players' turns, oldest first
    bool accepting_ = false;
    std::vector<std::unique_ptr<PlayerStore>> stores_;
    std::vector<std::thread> threads_;
};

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

size_t WorkPool::backRunning() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return backRunning_;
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

bool WorkPool::settled() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return running_ >= stores_.size() || (queues_[0].empty() && !backTurn());
}

bool WorkPool::backTurn() const
{
    // One worker is kept from the back queue (when there are two or more):
    // a front job then never waits for back jobs to end.
    const size_t backWorkers = std::max<size_t>(1, stores_.size() - 1);
    if (queues_[1].empty() || backRunning_ >= backWorkers)
        return false;
    if (queues_[0].empty())
        return true;
    // The players' time pays for a turn before it begins, at what it may
    // cost; one that costs more runs alone, and is paid for after.
    return balance_ >= kFrontTimePerBackTime * backDearest_ && (backRunning_ == 0 || claimCostKnown());
}

bool WorkPool::claimCostKnown() const
{
    // A claim hashes a password, as a player's turn does. Until a back turn
    // has cost at least half of a player's, only cheap ones have been seen
    // (clients found gone, probes), and a claim would cost far more than any
    // of them: two started side by side on their cost would run on time the
    // players never paid.
    Clock::duration player{};
    for (Clock::duration cost : playerTurns_)
        player = std::max(player, cost);
    return backSeen_ && 2 * backDearest_ >= player;
}

WorkPool::Turn WorkPool::begin(bool fromBack)
{
    Turn turn{fromBack, false, {}};
    ++running_;
    if (!fromBack)
        return turn;
    ++backRunning_;
    if (queues_[0].empty())
        return turn; // no player waits: it costs the players nothing
    turn.charged = true;
    turn.held = kFrontTimePerBackTime * backDearest_;
    balance_ -= turn.held;
    return turn;
}

void WorkPool::end(const Turn& turn, Clock::duration took, Next next)
{
    --running_;
    if (turn.fromBack) {
        --backRunning_;
        backSeen_ = true;
        backDearest_ = std::max(backDearest_, took);
        if (turn.charged)
            balance_ += turn.held - kFrontTimePerBackTime * took;
    } else if (next == Next::Back) {
        balance_ -= kFrontTimePerBackTime * took; // a sign-up's first turn is the sign-ups' time
    } else {
        balance_ += took;
        if (playerTurns_.size() == kPlayerTurnsKept)
            playerTurns_.erase(playerTurns_.begin());
        playerTurns_.push_back(took);
    }
}

void WorkPool::settle()
{
    // No player waits: what the sign-ups took ahead of the players' pay kept
    // nobody waiting, and is owed no more.
    if (queues_[0].empty())
        balance_ = std::max(balance_, Clock::duration::zero());
    // No sign-up waits: what the players' time has paid beyond one turn is
    // not saved up for sign-ups to come. While sign-ups wait, it is theirs
    // to spend, so that cheap turns (clients found gone) use the time a
    // player's turn paid for, not one player's turn each.
    if (queues_[1].empty())
        balance_ = std::min(balance_, kFrontTimePerBackTime * backDearest_);
}

bool WorkPool::requeue(Waiting& waiting, bool fromBack, Next next, std::vector<Waiting>& dropped, Call& why)
{
    if (next == Next::Done)
        return true;
    why = Call::Stopping;
    if (!accepting_)
        return false;
    // Another turn of its address: its place is its own already, in the
    // queue it came from.
    if (next == Next::Again)
        return queues_[fromBack ? 1 : 0].add(waiting, 0, dropped) == TurnQueue<Job>::Added::Queued;
    why = Call::TooMany;
    return queues_[1].add(waiting, bound_, dropped) == TurnQueue<Job>::Added::Queued;
}

void WorkPool::work(PlayerStore& store)
{
    for (;;) {
        Waiting waiting;
        Turn turn;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [&] { return !accepting_ || !queues_[0].empty() || backTurn(); });
            if (!accepting_)
                return; // what waits is answered by stop()
            const bool fromBack = backTurn();
            waiting = queues_[fromBack ? 1 : 0].take();
            turn = begin(fromBack);
        }
        const Clock::time_point began = clock_();
        Next next = waiting.job(Call::Run, &store);
        const Clock::duration took = clock_() - began;
        std::vector<Waiting> shed; // jobs that gave up their places for it
        Call why = Call::Stopping;
        bool queued;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            end(turn, took, next);
            queued = requeue(waiting, turn.fromBack, next, shed, why);
            settle();
        }
        ready_.notify_all();
        if (!queued)
            waiting.job(why, nullptr);
        dropAll(shed, Call::TooMany);
    }
}

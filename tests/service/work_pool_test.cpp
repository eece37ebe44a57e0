// The workers' queues: turns address by address, a place for every address
// past the bound at the busiest one's cost, the sign-ups' share of the time
// and one worker kept from them, and a stop that does not work through what
// waits.
#include "../temp_dir.h"
#include "../wait_guard.h"
#include "driven_clock.h"
#include "stepped_pool.h"
#include "service/turn_queue.h"
#include "service/work_pool.h"

#include <algorithm>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::chrono::seconds;
using Queue = TurnQueue<std::string>;

// Adds job of address to the queue; what it did, and the jobs that gave up their places for it.
std::string add(Queue& queue, uint32_t address, const std::string& job, size_t bound = 0)
{
    static uint64_t ticket = 0;
    Queue::Waiting waiting{++ticket, address, job};
    std::vector<Queue::Waiting> dropped;
    std::string result = queue.add(waiting, bound, dropped) == Queue::Added::Queued ? "queued" : "refused";
    for (const auto& d : dropped)
        result += " dropping " + d.job;
    return result;
}

std::string takeAll(Queue& queue)
{
    std::string order;
    for (const auto& waiting : queue.takeAll())
        order += waiting.job + " ";
    return order;
}

TEST(TurnQueueTest, TurnsGoAddressByAddress)
{
    Queue queue;
    for (const char* job : {"a1", "a2", "a3"})
        add(queue, 1, job);
    add(queue, 2, "b1");
    add(queue, 3, "c1");
    add(queue, 2, "b2");
    EXPECT_EQ(takeAll(queue), "a1 b1 c1 a2 b2 a3 ");
    // A job taken back by its number leaves the others their turns.
    Queue::Waiting a4{100, 1, "a4"}, b3{101, 2, "b3"}, out;
    std::vector<Queue::Waiting> none;
    queue.add(a4, 0, none);
    queue.add(b3, 0, none);
    EXPECT_TRUE(queue.remove(1, 100, out));
    EXPECT_EQ(out.job, "a4");
    EXPECT_FALSE(queue.remove(1, 100, out)) << "taken back already";
    EXPECT_EQ(takeAll(queue), "b3 ");
}

TEST(TurnQueueTest, PastItsBoundTheBusiestAddressPaysForANewcomer)
{
    Queue queue;
    constexpr size_t kBound = 4;
    struct Step {
        uint32_t address;
        const char* job;
        const char* result;
    } steps[] = {
        {1, "a1", "queued"}, {1, "a2", "queued"}, {1, "a3", "queued"}, {2, "b1", "queued"}, // full
        {3, "c1", "queued dropping a3"}, // nothing waiting of its own: its place, from the busiest's newest
        {4, "d1", "queued dropping a2"},
        {5, "e1", "queued"},  // every address holds one: it keeps one too, past the bound
        {2, "b2", "refused"}, // holds one already, and none holds three
        {1, "a4", "refused"},
    };
    for (const Step& step : steps)
        EXPECT_EQ(add(queue, step.address, step.job, kBound), step.result) << step.job;
    EXPECT_EQ(takeAll(queue), "a1 b1 c1 d1 e1 ");
}

// A job that holds its worker until released.
struct Holder {
    std::promise<void> started, released;
    std::shared_future<void> release = released.get_future().share();
    bool done = false;
    WorkPool::Job job()
    {
        return [this](WorkPool::Call, PlayerStore*) {
            started.set_value();
            release.wait();
            return WorkPool::Next::Done;
        };
    }
    // Once the job has begun; the pool's worker takes it in its time.
    bool holding()
    {
        if (started.get_future().wait_until(waitGuardEnd()) == std::future_status::ready)
            return true;
        ADD_FAILURE() << "gave up after " << kWaitGuard.count() << " minutes waiting for the held job to begin";
        return false;
    }
    void let()
    {
        if (!done)
            released.set_value();
        done = true;
    }
};

// The names of the jobs in the order they were called, "(dropped)" before
// those not run. A job may cost time on the pool's clock, and may first go
// on to the back queue as a sign-up's first turn does ("name?" that turn).
struct Order {
    std::mutex mutex;
    std::string names;
    DrivenClock clock;
    WorkPool::Job job(const std::string& name, std::chrono::milliseconds cost = {},
                      std::chrono::milliseconds firstTurn = {}, bool goesBack = false)
    {
        return [this, name, cost, firstTurn, goesBack, first = goesBack](WorkPool::Call call,
                                                                         PlayerStore*) mutable {
            std::lock_guard<std::mutex> lock(mutex);
            if (call != WorkPool::Call::Run) {
                names += "(dropped)" + name + " ";
                return WorkPool::Next::Done;
            }
            names += name + (first ? "? " : " ");
            clock.advance(first ? firstTurn : cost);
            if (first) {
                first = false;
                return WorkPool::Next::Back;
            }
            return WorkPool::Next::Done;
        };
    }
    std::string read()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return names;
    }
    // The names once they are as long as expected, or as they are when the
    // wait gives up (the test then fails, naming what it waited for).
    std::string readOnce(const std::string& expected)
    {
        waitUntil("the jobs \"" + expected + "\" to be called", [&] { return read().size() >= expected.size(); });
        return read();
    }
};

// A pool with one worker held by a job until the test lets it go.
class HeldPoolTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        holder_.let();
        pool_.stop();
    }
    void holdOne(size_t workers, WorkPool::Queue queue = WorkPool::Queue::Front)
    {
        ASSERT_TRUE(pool_.start(workers, dir_.file("pool.db")));
        ASSERT_EQ(pool_.post(1, 1, holder_.job(), queue), WorkPool::Posted::Queued);
        ASSERT_TRUE(holder_.holding());
    }

    TempDir dir_;
    Holder holder_;
    Order order_;
    WorkPool pool_{[this] { return order_.clock.now(); }};
};

// Costs of jobs in turn: so many of this cost, then so many of that.
std::vector<std::chrono::milliseconds> costs(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<std::chrono::milliseconds> all;
    for (const auto& [n, ms] : runs)
        all.insert(all.end(), size_t(n), std::chrono::milliseconds(ms));
    return all;
}

// "p1 p2 ... pn " from first to last.
std::string names(const char* prefix, int first, int last)
{
    std::string all;
    for (int i = first; i <= last; ++i)
        all += prefix + std::to_string(i) + " ";
    return all;
}

TEST(WorkPoolTest, SignUpsGetAQuarterOfTheTimeWhilePlayersWait)
{
    using std::chrono::milliseconds;
    struct Case {
        const char* what;
        int players;
        milliseconds playerCost;
        bool signUpsFirstInFront; // each sign-up's first turn in the front queue, as the service's are
        milliseconds firstTurnCost;
        std::vector<milliseconds> signUpCosts; // of each sign-up's turn, in order
        std::string order;
    } cases[] = {
        // Nothing is known of a sign-up's cost before the first: it goes at
        // once, and the players' time pays for it after. Every later one is
        // paid for, three times what it may cost, before it begins.
        {"alike costs", 8, milliseconds(10), false, {}, costs({{2, 10}}), "s1 p1 p2 p3 p4 p5 p6 s2 p7 p8 "},
        {"dear sign-ups", 8, milliseconds(1), false, {}, costs({{2, 30}}), "s1 p1 p2 p3 p4 p5 p6 p7 p8 s2 "},
        {"cheap sign-ups", 4, milliseconds(30), false, {}, costs({{4, 10}}), "s1 p1 p2 s2 p3 s3 p4 s4 "},
        // What a sign-up's turn may cost is the dearest yet, however many
        // cheap ones came since: each cheap one waits for the claim's cost
        // (and pays back all but its own), and the claim after them begins
        // on its whole cost, not on theirs.
        {"a claim after a run of cheap turns", 30, milliseconds(10), false, {}, costs({{1, 30}, {20, 1}, {1, 30}}),
         "s1 " + names("p", 1, 18) + "s2 p19 s3 s4 s5 p20 s6 s7 s8 p21 s9 s10 s11 s12 p22 s13 s14 s15 p23 s16 s17 s18 "
         "p24 s19 s20 s21 s22 " + names("p", 25, 30)},
        // A sign-up's first turn costs a key check and a lookup, its back
        // turn a hash and a synced commit: the first turns of twelve, ahead
        // of a player, are the sign-ups' time, and buy none of them a turn
        // ahead of it.
        {"first turns ahead of a player", 1, milliseconds(20), true, milliseconds(1), costs({{12, 500}}),
         "s1? s2? s3? s4? s5? s6? s7? s8? s9? s10? s11? s12? p1 s1 s2 s3 s4 s5 s6 s7 s8 s9 s10 s11 s12 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Holder holder;
        Order order;
        WorkPool pool([&order] { return order.clock.now(); });
        ASSERT_TRUE(pool.start(1, dir.file("pool.db")));
        ASSERT_EQ(pool.post(1, 1, holder.job()), WorkPool::Posted::Queued);
        ASSERT_TRUE(holder.holding());
        uint64_t ticket = 10;
        for (size_t i = 0; i < c.signUpCosts.size(); ++i, ++ticket)
            pool.post(uint32_t(100 + i), ticket,
                      order.job("s" + std::to_string(i + 1), c.signUpCosts[i], c.firstTurnCost, c.signUpsFirstInFront),
                      c.signUpsFirstInFront ? WorkPool::Queue::Front : WorkPool::Queue::Back);
        for (int i = 1; i <= c.players; ++i, ++ticket)
            pool.post(uint32_t(200 + i), ticket, order.job("p" + std::to_string(i), c.playerCost));
        holder.let();
        EXPECT_EQ(order.readOnce(c.order), c.order);
        pool.stop();
    }
}

// The account between two moments of the same pool: a debt is not kept past
// a moment when no player waits (the sign-ups then kept nobody waiting),
// and while no sign-up waits the players' time is saved for one turn only.
// One worker; players' turns of 20 ms, claims of 100 ms.
TEST(WorkPoolTest, NothingIsOwedPastAMomentNoPlayerWaitsNorSavedWhileNoSignUpWaits)
{
    using std::chrono::milliseconds;
    const milliseconds login(20), claim(100);
    struct Case {
        const char* what;
        int signUpsBefore, playersBefore; // the first moment's, its sign-ups first
        int signUps, players;             // the second's
        std::string order;                // of the second
    } cases[] = {
        {"a claim no player waited for", 1, 0, 1, 40, names("q", 1, 15) + "s1 " + names("q", 16, 40)},
        // Run ahead of what was paid (its cost not known yet), then paid
        // back in part; no player waits at the end of the first moment.
        {"a claim's debt left when no player waited", 1, 5, 1, 40, names("q", 1, 15) + "s1 " + names("q", 16, 40)},
        // The players paid for more than one claim while none waited.
        {"players alone a long while", 1, 40, 3, 40,
         "s1 " + names("q", 1, 15) + "s2 " + names("q", 16, 30) + "s3 " + names("q", 31, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Order order;
        WorkPool pool([&order] { return order.clock.now(); });
        ASSERT_TRUE(pool.start(1, dir.file("pool.db")));
        uint64_t ticket = 10;
        auto moment = [&](const char* signUp, int signUps, const char* player, int players) {
            Holder holder;
            ASSERT_EQ(pool.post(1, ++ticket, holder.job()), WorkPool::Posted::Queued);
            ASSERT_TRUE(holder.holding());
            const size_t before = order.read().size();
            for (int i = 1; i <= signUps; ++i, ++ticket)
                pool.post(uint32_t(100 + i), ticket, order.job(signUp + std::to_string(i), claim), WorkPool::Queue::Back);
            for (int i = 1; i <= players; ++i, ++ticket)
                pool.post(uint32_t(200 + i), ticket, order.job(player + std::to_string(i), login));
            holder.let();
            waitUntil("the moment's jobs to be run", [&] {
                const std::string now = order.read().substr(before);
                return size_t(std::count(now.begin(), now.end(), ' ')) == size_t(signUps + players);
            });
        };
        moment("r", c.signUpsBefore, "o", c.playersBefore);
        const size_t second = order.read().size();
        moment("s", c.signUps, "q", c.players);
        EXPECT_EQ(order.read().substr(second), c.order);
        pool.stop();
    }
}

// What the players and the sign-ups had of the workers' time by a moment,
// the turns still running then counted up to it.
struct Shares {
    std::chrono::nanoseconds players{}, signUps{};
    size_t logins = 0; // whole player turns
};
Shares sharesBy(const std::vector<SteppedPool::Ran>& ran, std::chrono::nanoseconds at, std::chrono::milliseconds login)
{
    Shares s;
    for (const SteppedPool::Ran& r : ran) {
        if (r.from >= at)
            continue;
        const std::chrono::nanoseconds took = std::min(r.to, at) - r.from;
        (r.kind == SteppedPool::Kind::Player ? s.players : s.signUps) += took;
        s.logins += r.kind == SteppedPool::Kind::Player && took == login;
    }
    return s;
}

// How far the sign-ups' time ran ahead of what the players had paid for,
// at its worst: at each moment a sign-up's turn began, the sign-ups' turns
// begun by then, each at its whole cost, less a third of the players' turns
// ended by then. Turns running side by side all count at once.
std::chrono::nanoseconds mostAheadOfPay(std::vector<SteppedPool::Ran> ran)
{
    std::vector<SteppedPool::Ran> players;
    for (const SteppedPool::Ran& r : ran)
        if (r.kind == SteppedPool::Kind::Player)
            players.push_back(r);
    std::sort(players.begin(), players.end(), [](const auto& a, const auto& b) { return a.to < b.to; });
    std::sort(ran.begin(), ran.end(), [](const auto& a, const auto& b) { return a.from < b.from; });
    std::chrono::nanoseconds begun{}, paid{}, most{};
    size_t ended = 0;
    for (const SteppedPool::Ran& r : ran) {
        if (r.kind != SteppedPool::Kind::SignUp)
            continue;
        for (; ended < players.size() && players[ended].to <= r.from; ++ended)
            paid += players[ended].to - players[ended].from;
        begun += r.to - r.from;
        most = std::max(most, begun - paid / 3);
    }
    return most;
}

// Players who always wait beside sign-ups who always wait, at every worker
// count and for every way a sign-up's turns may cost, cheap ones in runs
// longer than any the pool might keep in mind included: the sign-ups get at
// most a quarter of the time, over a short run as over a long one, and no
// less than about that, never the last worker, and at no moment more claims
// side by side than the players' time has paid for.
TEST(WorkPoolTest, SignUpsGetAQuarterOfTheTimeAtEveryWorkerCount)
{
    using Turn = SteppedPool::Turn;
    using Kind = SteppedPool::Kind;
    using Next = WorkPool::Next;
    using ms = std::chrono::milliseconds;
    const ms claim(100), cheap(1), login(20);
    auto run = [](size_t n, std::vector<Turn> turns) { return std::vector<std::vector<Turn>>(n, turns); };
    auto then = [](std::vector<std::vector<Turn>> a, const std::vector<std::vector<Turn>>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Pattern {
        const char* what;
        WorkPool::Queue firstIn;               // where a sign-up's first turn waits
        std::vector<std::vector<Turn>> cycle; // the turns of each sign-up, in turn
    } patterns[] = {
        {"every sign-up claims", WorkPool::Queue::Back, {{{claim}}}},
        {"a dropped one and a claim in turn", WorkPool::Queue::Back, {{{cheap}}, {{claim}}}},
        {"three dropped for each claim", WorkPool::Queue::Back, {{{cheap}}, {{cheap}}, {{cheap}}, {{claim}}}},
        {"twelve dropped, then three claims", WorkPool::Queue::Back, then(run(12, {{cheap}}), run(3, {{claim}}))},
        {"twenty-four dropped, then seven claims", WorkPool::Queue::Back,
         then(run(24, {{cheap}}), run(7, {{claim}}))},
        {"probed after a half-close, then claimed", WorkPool::Queue::Back, {{{cheap, Next::Again}, {claim}}}},
        {"first turn among the players, then claimed", WorkPool::Queue::Front, {{{cheap, Next::Back}, {claim}}}},
        {"first turn among the players, probed, then claimed", WorkPool::Queue::Front,
         {{{cheap, Next::Back}, {cheap, Next::Again}, {claim}}}},
    };
    constexpr int kPlayers = 12, kLoginsEach = 300, kSignUps = 40, kSignUpsEach = 40;
    const ms shortRun(2000), longRun(6000);
    for (size_t workers : {1u, 2u, 4u, 8u}) {
        for (const Pattern& p : patterns) {
            SCOPED_TRACE(std::to_string(workers) + " workers, " + p.what);
            SteppedPool pool(workers);
            ASSERT_TRUE(pool.started());
            for (int i = 0; i < kLoginsEach; ++i)
                for (int a = 0; a < kPlayers; ++a)
                    pool.post(uint32_t(100 + a), Kind::Player, {{login}}, WorkPool::Queue::Front);
            for (int i = 0; i < kSignUpsEach; ++i)
                for (int a = 0; a < kSignUps; ++a)
                    pool.post(uint32_t(1000 + a), Kind::SignUp, p.cycle[size_t(i + a) % p.cycle.size()], p.firstIn);
            const std::vector<SteppedPool::Ran> ran = pool.runUntil(longRun);
            for (ms horizon : {shortRun, longRun}) {
                SCOPED_TRACE("over " + std::to_string(horizon.count()) + " ms");
                const Shares s = sharesBy(ran, horizon, login);
                ASSERT_LT(s.logins, size_t(kPlayers * kLoginsEach)) << "the players waited till the end";
                // A quarter, but for the claim that may run ahead of what the
                // players' time has paid yet (the first, of a cost not known).
                EXPECT_LE(s.signUps, s.players / 3 + claim) << s.signUps.count() << " ns against " << s.players.count();
            }
            EXPECT_GE(sharesBy(ran, longRun, login).signUps, sharesBy(ran, longRun, login).players / 4)
                << "the sign-ups wait as they should not";
            // At no moment more claims side by side than the players have
            // paid for: ahead of their pay by the first claim at most, whose
            // cost nothing told before it ended.
            EXPECT_LE(mostAheadOfPay(ran), claim) << "sign-ups side by side beyond what the players paid";
            EXPECT_LE(pool.maxSignUpsAtOnce(), std::max<size_t>(1, workers - 1));
        }
    }
}

// A player who logs in again as soon as answered, one login at a time as
// the game does, beside sign-ups waiting in their queue: counted by order,
// it waits behind no more sign-ups whose clients ended their sending side
// while they waited (each first probed, then claimed at its next turn) than
// behind ordinary ones.
TEST(WorkPoolTest, HalfClosingSignUpsGetNoTurnsAheadOfAPlayer)
{
    using std::chrono::milliseconds;
    constexpr int kSignUps = 12, kLogins = 400;
    const milliseconds login(20), probe(1), claim(100);
    auto mostBetweenLogins = [&](bool halfClosing) {
        TempDir dir;
        Holder holder;
        Order order;
        WorkPool pool([&order] { return order.clock.now(); });
        EXPECT_TRUE(pool.start(1, dir.file("pool.db")));
        pool.post(1, 1, holder.job());
        EXPECT_TRUE(holder.holding());
        uint64_t ticket = 10;
        for (int i = 1; i <= kSignUps; ++i) {
            auto probed = std::make_shared<bool>(!halfClosing);
            pool.post(uint32_t(100 + i), ++ticket, [&order, probed, probe, claim](WorkPool::Call call, PlayerStore*) {
                if (call != WorkPool::Call::Run)
                    return WorkPool::Next::Done;
                std::lock_guard<std::mutex> lock(order.mutex);
                order.clock.advance(*probed ? claim : probe);
                order.names += *probed ? "s " : "";
                const bool again = !*probed;
                *probed = true;
                return again ? WorkPool::Next::Again : WorkPool::Next::Done;
            }, WorkPool::Queue::Back);
        }
        // Each login, once run, sends the next.
        std::function<WorkPool::Job(int)> loginJob = [&](int n) -> WorkPool::Job {
            return [&, n](WorkPool::Call call, PlayerStore*) {
                if (call != WorkPool::Call::Run)
                    return WorkPool::Next::Done;
                {
                    std::lock_guard<std::mutex> lock(order.mutex);
                    order.clock.advance(login);
                    order.names += "p ";
                }
                if (n < kLogins)
                    pool.post(2, uint64_t(1000 + n), loginJob(n + 1));
                return WorkPool::Next::Done;
            };
        };
        pool.post(2, 1000, loginJob(1));
        holder.let();
        waitUntil("every login and sign-up to be run", [&] {
            std::lock_guard<std::mutex> lock(order.mutex);
            return order.names.size() == size_t(2 * (kLogins + kSignUps));
        });
        pool.stop();
        // The most sign-ups answered before a login, since the one before it.
        size_t most = 0, run = 0;
        for (char c : order.read()) {
            if (c == 'p')
                most = std::max(most, std::exchange(run, 0));
            run += c == 's';
        }
        EXPECT_EQ(run, 0u) << "sign-ups still waited after the last login";
        EXPECT_EQ(std::count(order.names.begin(), order.names.end(), 's'), kSignUps) << order.names;
        return most;
    };
    const size_t ordinary = mostBetweenLogins(false);
    EXPECT_LE(ordinary, 1u);
    EXPECT_LE(mostBetweenLogins(true), ordinary);
}

TEST_F(HeldPoolTest, OneWorkerIsKeptFromTheSignUps)
{
    holdOne(2, WorkPool::Queue::Back);
    // While it runs, the other worker serves the players only.
    pool_.post(2, 2, order_.job("s1"), WorkPool::Queue::Back);
    pool_.post(3, 3, order_.job("f1"));
    EXPECT_EQ(order_.readOnce("f1 "), "f1 ") << "the sign-up waits for the held worker";
}

TEST_F(HeldPoolTest, StopAnswersWhatWaitsWithoutWorkingThroughIt)
{
    holdOne(1);
    for (uint64_t i = 0; i < 10; ++i)
        pool_.post(uint32_t(2 + i % 3), 2 + i, order_.job("j" + std::to_string(i)));
    // Stopping answers them while the held job still runs.
    std::thread stopper([&] { pool_.stop(); });
    const std::string dropped = "(dropped)j0 (dropped)j1 (dropped)j2 (dropped)j3 (dropped)j4 (dropped)j5 "
                                "(dropped)j6 (dropped)j7 (dropped)j8 (dropped)j9 ";
    EXPECT_EQ(order_.readOnce(dropped), dropped);
    holder_.let();
    stopper.join();
    EXPECT_EQ(pool_.post(9, 99, order_.job("late")), WorkPool::Posted::Stopped);
}

} // namespace

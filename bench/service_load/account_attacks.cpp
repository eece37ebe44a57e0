// account_attacks.cpp -- the sign-up flood and the guessing of one nickname,
// each driven by one epoll loop on the calling thread.
#include "account_attacks.h"

#include "exchanges.h"
#include "tests/service/game_side.h"
#include "tests/service/service_program.h"
#include "tests/temp_dir.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sstream>

namespace Load {
namespace {

// The known player and the owner: an address none of the attackers uses (127.0.1.1).
constexpr uint32_t kPlayer = loopback(257);
// Each exchange waits at most this long. The runs also extend their end by it so the last
// exchanges finish or time out.
constexpr int kTimeoutMs = 10000;

// The status word of an answer as the game reads it; "no answer" or "unreadable" else.
std::string statusOf(const Exchanges::Result& result)
{
    std::string status, payload;
    // An answer is parsed only once the service has closed the connection. An exchange still open
    // when it timed out counts as no answer.
    if (!result.closed)
        return "no answer";
    return GameSide::parseAnswer(result.response, status, payload) ? status : "unreadable";
}

// Both statuses mean the nickname and password were accepted. In the sign-up flood, "empty" also
// marks a nickname newly claimed.
bool loggedIn(const std::string& status) { return status == "empty" || status == "ok"; }

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void printLatency(const char* name, Latencies& l)
{
    std::printf("  %-22s %6zu  p50 %7.1f ms  p99 %7.1f ms  max %7.1f ms\n", name, l.count(), l.percentile(50),
                l.percentile(99), l.max());
}

// The index of the kAttackPart-long slice of the run that `when` falls in. Duration division
// truncates, so with 10-second parts a time 25 s after start is part 2.
int partOf(Clock::time_point start, Clock::time_point when) { return int((when - start) / kAttackPart); }

// The time a log line begins with ("2026-01-31T12:34:56.789Z"), as the system clock tells it.
bool timeOf(const std::string& line, std::chrono::system_clock::time_point& when)
{
    std::tm utc{};
    int ms = 0;
    // All seven fields must match, so a line that does not begin with a timestamp is skipped.
    if (std::sscanf(line.c_str(), "%d-%d-%dT%d:%d:%d.%dZ", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour,
                    &utc.tm_min, &utc.tm_sec, &ms) != 7)
        return false;
    // std::tm counts years from 1900 and months from 0.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    // timegm reads the fields as UTC, matching the trailing Z, where mktime would apply the local
    // zone.
    when = std::chrono::system_clock::from_time_t(timegm(&utc)) + std::chrono::milliseconds(ms);
    return true;
}

// The log lines holding part, counted by the part of the attack they were written in.
std::map<int, size_t> linesByPart(const std::string& path, const std::string& part,
                                  std::chrono::system_clock::time_point start)
{
    std::istringstream in(TempDir::read(path));
    std::map<int, size_t> byPart;
    std::chrono::system_clock::time_point when;
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos && timeOf(line, when))
            ++byPart[int((when - start) / kAttackPart)];
    return byPart;
}

// "a b c" of the counts of the parts of a run.
void printParts(std::map<int, size_t>& byPart, std::chrono::seconds length)
{
    // Prints one count per whole part of the run. operator[] yields 0 for parts without lines, so
    // every part shows.
    for (int i = 0; i < int(length / kAttackPart); ++i)
        std::printf(" %zu", byPart[i]);
}

} // namespace

SignUpFloodReport runSignUpFlood(uint16_t port, const SignUpFloodRun& run)
{
    SignUpFloodReport report;
    Exchanges loop(port);
    const std::string host = "127.0.0.1:" + std::to_string(port);
    const std::string login = GameSide::post(host, GameSide::downloadBody("Regular", "regular-pw"));
    // The player signs up, then logs in alone.
    loop.once(kPlayer, login);
    // Twenty logins with nothing else running give the baseline latency for the logins timed
    // during the flood.
    for (int i = 0; i < 20; ++i) {
        Exchanges::Result result = loop.once(kPlayer, login);
        if (loggedIn(statusOf(result)))
            report.loginAlone.add(result.ms);
    }

    auto start = Clock::now();
    auto end = start + run.length;
    size_t next = 0;
    // Each finished sign-up starts the next one from its callback. This keeps run.inFlight
    // exchanges open until `end`, after which callbacks stop starting new ones.
    std::function<void()> signUp = [&] {
        if (Clock::now() >= end)
            return;
        size_t n = next++;
        std::string body = GameSide::downloadBody("flood" + std::to_string(n), "flood-pw");
        // Source addresses cycle through number 2 + n mod run.addresses. With 4 addresses, sign-up
        // 5 uses number 3.
        loop.start(loopback(2 + uint32_t(n % run.addresses)), GameSide::post(host, body),
                   [&](const Exchanges::Result& result) {
                       std::string status = statusOf(result);
                       ++report.signUps;
                       ++report.answers[status];
                       // Only a sign-up answered "empty" claimed its nickname, and it is counted
                       // in the part where the answer arrived.
                       if (status == "empty")
                           ++report.claimedByPart[partOf(start, Clock::now())];
                       signUp();
                   }, kTimeoutMs);
    };
    for (size_t i = 0; i < run.inFlight; ++i)
        signUp();
    // The player's logins start half an interval in, then repeat every loginEvery until the flood
    // ends.
    for (auto when = start + run.loginEvery / 2; when < end; when += run.loginEvery)
        loop.at(when, [&] {
            ++report.logins;
            loop.start(kPlayer, login, [&](const Exchanges::Result& result) {
                if (!loggedIn(statusOf(result)))
                    return;
                ++report.loginsAnswered;
                report.login.add(result.ms);
            }, kTimeoutMs);
        });
    // The extra second past the timeout gives exchanges started just before `end` time to finish.
    loop.run(end + std::chrono::milliseconds(kTimeoutMs + 1000));
    return report;
}

GuessingReport runGuessing(uint16_t port, const GuessingRun& run)
{
    GuessingReport report;
    Exchanges loop(port);
    const std::string host = "127.0.0.1:" + std::to_string(port);
    const std::string login = GameSide::post(host, GameSide::downloadBody("Target", "owner-pw"));
    loop.once(kPlayer, login); // the owner signs up before the attack

    // The system-clock start is kept for matching log timestamps. Scheduling uses the steady Clock
    // below.
    report.start = std::chrono::system_clock::now();
    auto start = Clock::now();
    auto end = start + run.length;
    // Whole milliseconds between one address's guesses; 3 guesses a second give 333 ms.
    const auto every = std::chrono::milliseconds(1000 / run.guessesPerSecond);
    size_t guess = 0;
    // Each address guesses at its own steady pace, the addresses spread over the interval.
    std::function<void(uint32_t, Clock::time_point)> attacker = [&](uint32_t source, Clock::time_point when) {
        loop.at(when, [&, source, when] {
            if (Clock::now() >= end)
                return;
            ++report.guesses;
            // The running counter gives every guess a different password.
            std::string body = GameSide::downloadBody("Target", "guess" + std::to_string(guess++));
            loop.start(source, GameSide::post(host, body), [&](const Exchanges::Result& result) {
                // Any closed connection counts as answered, whatever its status.
                report.guessesAnswered += result.closed;
            }, kTimeoutMs);
            attacker(source, when + every);
        });
    };
    for (uint32_t a = 0; a < run.addresses; ++a)
        attacker(loopback(2 + a), start + every * a / run.addresses);

    for (auto when = start + run.ownerEvery / 2; when < end; when += run.ownerEvery) {
        // Owner logins in the final lastPart of the run are also counted apart, to show whether
        // the owner gets in late in the run.
        bool last = end - when <= run.lastPart;
        loop.at(when, [&, last] {
            ++report.ownerLogins;
            report.ownerLoginsLastPart += last;
            loop.start(kPlayer, login, [&, last](const Exchanges::Result& result) {
                if (!loggedIn(statusOf(result)))
                    return;
                ++report.ownerAnswered;
                report.ownerAnsweredLastPart += last;
                report.owner.add(result.ms);
            }, kTimeoutMs);
        });
    }
    // After the attack: every second until the owner is let in.
    for (auto when = end; when < end + run.after; when += std::chrono::seconds(1))
        loop.at(when, [&] {
            // A negative value means the owner has not yet been let in after the run. Once it is
            // set, no more attempts start.
            if (report.secondsToAnswerAfter >= 0)
                return;
            loop.start(kPlayer, login, [&](const Exchanges::Result& result) {
                // Only the first successful login after the run sets the time, measured from
                // `end`.
                if (loggedIn(statusOf(result)) && report.secondsToAnswerAfter < 0)
                    report.secondsToAnswerAfter = secondsBetween(end, Clock::now());
            }, kTimeoutMs);
        });
    // Runs through the after-period, plus one timeout for the last attempt.
    loop.run(end + run.after + std::chrono::milliseconds(kTimeoutMs));
    return report;
}

void runAccountAttacks(const std::string& program, const TempDir& folder)
{
    SignUpFloodRun flood;
    std::printf("\nsign-up flood: %zu first-run downloads of new nicknames at once from %u addresses for %lld s,\n"
                "while a known player logs in every %lld ms\n",
                flood.inFlight, flood.addresses, (long long)flood.length.count(), (long long)flood.loginEvery.count());
    {
        // This service is scoped to the braces, so it is gone before the guessing run starts its
        // own service and database.
        ServiceProgram service(program, folder.file("flood.db"), folder.file("flood.log"));
        SignUpFloodReport r = runSignUpFlood(service.port(), flood);
        std::printf("  sign-ups answered:");
        for (auto& [status, n] : r.answers)
            std::printf(" %s %zu", status.c_str(), n);
        // answers["empty"] is the number of nicknames claimed, and reads 0 when no sign-up got
        // that status.
        std::printf(" (of %zu)\n  nicknames claimed: %zu; in each %lld s:", r.signUps, r.answers["empty"],
                    (long long)kAttackPart.count());
        printParts(r.claimedByPart, flood.length);
        std::printf("\n");
        printLatency("login alone", r.loginAlone);
        printLatency("login during the flood", r.login);
        std::printf("  logins during the flood answered: %zu of %zu\n", r.loginsAnswered, r.logins);
    }

    GuessingRun run;
    std::printf("\n%u addresses each guessing one nickname's password %d times a second for %lld s,\n"
                "while its owner (signed up from its own address before) logs in every %lld s\n",
                run.addresses, run.guessesPerSecond, (long long)run.length.count(), (long long)run.ownerEvery.count());
    ServiceProgram service(program, folder.file("guessing.db"), folder.file("guessing.log"));
    GuessingReport r = runGuessing(service.port(), run);
    service.stop(SIGTERM); // every log line is out
    // Each such log line is a password the service actually checked for the target. The counts are
    // set against the guesses sent, part by part.
    std::map<int, size_t> checks =
        linesByPart(folder.file("guessing.log"), "refused get: wrong password for \"Target\"", r.start);
    size_t all = 0;
    for (auto& [part, n] : checks)
        all += n;
    std::printf("  guesses: %zu, answered %zu; passwords checked: %zu; in each %lld s:", r.guesses, r.guessesAnswered,
                all, (long long)kAttackPart.count());
    printParts(checks, run.length);
    std::printf("\n  owner's logins answered: %zu of %zu; in the last %lld s: %zu of %zu\n", r.ownerAnswered,
                r.ownerLogins, (long long)run.lastPart.count(), r.ownerAnsweredLastPart, r.ownerLoginsLastPart);
    printLatency("owner's login", r.owner);
    // A value still negative means no login was let in during run.after.
    if (r.secondsToAnswerAfter >= 0)
        std::printf("  after the attack, the owner was let in after %.1f s\n", r.secondsToAnswerAfter);
    else
        std::printf("  after the attack, the owner was not let in within %lld s\n", (long long)run.after.count());
}

} // namespace Load

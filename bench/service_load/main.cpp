// main.cpp -- bench_service_load: the web service program on loopback under
// the load of many players, then under an attack of idle and slow
// connections from many addresses, then under a flood of wrong passwords,
// then serving the ranking of many players, then under the attacks on
// accounts, then under the floods beside which a player plays (requests
// that end their sending side, HTTP/1.0 clients that close at once, logins
// over and over, sign-ups from a thousand addresses), and past the limits
// the service can keep (every place held by a waiting request of its own
// address, thousands of addresses with one login waiting each, a player
// sending its saves side by side), in one bounded run (about eighteen
// minutes); prints what it measured. --only runs one of the seven parts.
//   bench_service_load [--service PATH] [--players N] [--seconds N] [--ranked N]
//                      [--stress 1] [--addresses N] [--attackers N]
//                      [--only players|attack|flood|ranking|accounts|floods|limits]
#include "account_attacks.h"
#include "attack.h"
#include "floods.h"
#include "players.h"
#include "ranking.h"
#include "tests/service/service_program.h"
#include "tests/temp_dir.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

namespace {

void raiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// A part's own aims, judged by the part that ran; the parts without aims print none.
void printAims(const char* aims, bool met)
{
    std::printf("  aims (%s): %s\n", aims, met ? "met" : "NOT met");
}

void printLatency(const char* name, Load::Latencies& l)
{
    std::printf("  %-11s %7zu requests  p50 %7.1f ms  p95 %7.1f ms  p99 %7.1f ms  max %7.1f ms\n", name, l.count(),
                l.percentile(50), l.percentile(95), l.percentile(99), l.max());
}

} // namespace

int main(int argc, char** argv)
{
    std::string program = TM_SERVICE_PROGRAM;
    Load::PlayerRun players;
    Load::AttackRun attack;
    Load::RankingRun ranking;
    Load::FloodRun flood;
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--service")
            program = argv[i + 1];
        else if (option == "--players")
            players.players = size_t(std::clamp(std::atoi(argv[i + 1]), 1, 5000));
        else if (option == "--seconds")
            players.length = std::chrono::seconds(std::clamp(std::atoi(argv[i + 1]), 1, 300));
        else if (option == "--stress")
            players.stress = std::atoi(argv[i + 1]) != 0;
        else if (option == "--addresses")
            players.addresses = uint32_t(std::clamp(std::atoi(argv[i + 1]), 1, 198));
        else if (option == "--attackers")
            attack.addresses = uint32_t(std::clamp(std::atoi(argv[i + 1]), 1, 60000));
        else if (option == "--only")
            only = argv[i + 1];
        else if (option == "--ranked")
            ranking.players = size_t(std::clamp(std::atoi(argv[i + 1]), 100, 1000000));
    }
    raiseDescriptorLimit();
    TempDir dir;
    ServiceProgram service(program, dir.file("load.db"), dir.file("service.log"));
    if (service.port() == 0) {
        std::fprintf(stderr, "bench_service_load: the service %s did not start\n", program.c_str());
        return 1;
    }

    auto runs = [&](const char* part) { return only.empty() || only == part; };
    bool met = true; // every aim of the parts that ran
    if (runs("players")) {
        if (players.stress)
            std::printf("STRESS: %zu players over %u addresses for %lld s, no thinking time, a save every 0-2 s,\n"
                        "players giving up after 2 s\n",
                        players.players, players.addresses, (long long)players.length.count());
        else
            std::printf("%zu players over %u addresses for %lld s: discovery and message at start, then a\n"
                        "ranking page (or now and then the message) every 0.5-1.5 s, and an upload (3 in 4)\n"
                        "or a download every 11-15 s; their first-run downloads (sign-up) come first\n",
                        players.players, players.addresses, (long long)players.length.count());
        Load::PlayerReport p = Load::runPlayers(service.port(), players);
        std::printf("  sign-up of %zu players, 32 at a time: %.1f s\n", players.players, p.signUpSeconds);
        printLatency("sign-up", p.byMode["sign-up"]);
        std::printf("  %zu requests in %.1f s: %.0f requests/s\n", p.requests, p.seconds,
                    double(p.requests) / p.seconds);
        for (const char* mode : {"all", "rank", "set", "get", "msg", "server.php"})
            printLatency(mode, p.byMode[mode]);
        size_t errors = 0;
        for (auto& [what, n] : p.errors) {
            std::printf("  error: %s: %zu\n", what.c_str(), n);
            errors += n;
        }
        std::printf("  errors: %zu\n", errors);
        std::printf("  uploads acknowledged: %zu; players whose last acknowledged save was downloaded back: %zu,"
                    " lost or different: %zu, unanswered: %zu, replaced by a later upload left unanswered: %zu\n",
                    p.uploadsAcknowledged, p.playersChecked, p.savesLost, p.checksUnanswered, p.savesSuperseded);
        printLatency("check", p.byMode["check"]);
        const bool playersMet = p.byMode["all"].percentile(99) < 100 && p.savesLost == 0 &&
                                p.checksUnanswered == 0 && errors == 0;
        printAims("p99 < 100 ms, no error, no save lost", playersMet);
        met = met && playersMet;
    }

    if (runs("attack")) {
        std::printf("\n%u addresses each holding %zu connections, every other one sending a byte a second, the\n"
                    "rest nothing (reopening what is closed), while a player asks for a ranking page and\n"
                    "downloads, in turn every %lld ms for %lld s (giving up after 5 s)\n",
                    attack.addresses, attack.perAddress, (long long)attack.probeEvery.count(),
                    (long long)attack.length.count());
        Load::AttackReport a = Load::runAttack(service.port(), attack);
        bool attackMet = true;
        for (auto [name, probes] : {std::pair{"ranking", &a.rankings}, std::pair{"download", &a.downloads}}) {
            std::printf("  player: %zu %ss, %zu answered, %zu within 100 ms\n", probes->asked, name,
                        probes->answered, probes->answeredInTime);
            printLatency(name, probes->latency);
            attackMet = attackMet && probes->answered == probes->asked && probes->latency.max() < 1000 &&
                        probes->answeredInTime * 100 >= probes->asked * 95;
        }
        std::printf("  attacker: %zu connections opened, %zu closed by the service, %zu held at the end\n",
                    a.attackConnections, a.attackClosed, a.attackHeldAtEnd);
        printAims("every request of the player answered, within 1 s, 95 % within 100 ms", attackMet);
        met = met && attackMet;
    }

    if (runs("flood")) {
        std::printf("\none address sending wrong passwords for one player over %zu connections back to back\n"
                    "for %lld s\n",
                    flood.connections, (long long)flood.length.count());
        Load::FloodReport f = Load::runGuessFlood(service.port(), dir.file("service.log"), flood);
        std::printf("  %zu guesses answered in %.1f s: %.0f a second; the log grew by %llu bytes: %.0f bytes/s\n",
                    f.requests, f.seconds, double(f.requests) / f.seconds, (unsigned long long)f.logBytes,
                    double(f.logBytes) / f.seconds);
        const bool floodMet = double(f.logBytes) / f.seconds < 5000;
        printAims("the log below 5 kB/s", floodMet);
        met = met && floodMet;
    }

    if (runs("ranking")) {
        std::printf("\na ranking of %zu players; %zu clients asking back to back for %lld s each\n", ranking.players,
                    ranking.clients, (long long)ranking.length.count());
        double fillSeconds = 0;
        if (!Load::fillRanking(dir.file("ranking.db"), ranking.players, fillSeconds)) {
            std::fprintf(stderr, "bench_service_load: cannot fill %s\n", dir.file("ranking.db").c_str());
            return 1;
        }
        std::printf("  database filled in %.1f s\n", fillSeconds);
        ServiceProgram ranked(program, dir.file("ranking.db"), dir.file("ranking.log"));
        Load::RankingReport r = Load::runRanking(ranked.port(), ranking);
        for (auto [name, part] : {std::pair{"first pages", &r.firstPages}, std::pair{"any page", &r.anyPage}}) {
            std::printf("  %s: %zu requests in %.1f s: %.0f requests/s, %zu errors\n", name, part->requests,
                        part->seconds, double(part->requests) / part->seconds, part->errors);
            printLatency("rank", part->latency);
        }
    }

    if (runs("accounts"))
        Load::runAccountAttacks(program, dir);

    if (runs("floods"))
        Load::runFloods(program, dir);

    if (runs("limits"))
        Load::runLimits(program, dir);

    // The parts with aims judge them where they print; a run of parts
    // without aims (ranking, accounts, floods, limits) has none to meet.
    if (runs("players") || runs("attack") || runs("flood"))
        std::printf("\naims of the parts that have them: %s\n", met ? "all met" : "NOT all met");
    return 0;
}

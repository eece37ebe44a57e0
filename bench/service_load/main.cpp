// main.cpp -- bench_service_load: the web service program on loopback under
// the load of many players, then under an attack of idle and slow
// connections, then serving the ranking of many players, in one bounded run
// (about two minutes); prints what it measured.
//   bench_service_load [--service PATH] [--players N] [--seconds N] [--ranked N]
//                      [--stress 1] [--addresses N]
#include "attack.h"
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
    std::printf("  %zu requests in %.1f s: %.0f requests/s\n", p.requests, p.seconds, double(p.requests) / p.seconds);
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

    std::printf("\none address holding %zu idle and %zu byte-a-second connections (reopening what is closed)\n"
                "while a player asks for a ranking page every %lld ms for %lld s\n",
                attack.idle, attack.slow, (long long)attack.probeEvery.count(), (long long)attack.length.count());
    Load::AttackReport a = Load::runAttack(service.port(), attack);
    std::printf("  player: %zu requests, %zu answered, %zu within 100 ms\n", a.probes, a.answered, a.answeredInTime);
    printLatency("player", a.latency);
    std::printf("  attacker: %zu connections opened, %zu closed by the service, %zu held at the end\n",
                a.attackConnections, a.attackClosed, a.attackHeldAtEnd);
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

    bool met = p.byMode["all"].percentile(99) < 100 && p.savesLost == 0 && p.checksUnanswered == 0 && errors == 0 &&
               a.answeredInTime == a.probes;
    std::printf("\naims (players p99 < 100 ms, no error, no save lost, every probe within 100 ms): %s\n",
                met ? "met" : "NOT met");
    return 0;
}

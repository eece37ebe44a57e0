// main.cpp -- the tmelquist-service program: reads its settings, opens the
// database, listens, and serves until interrupted.
#include "service/player_store.h"
#include "service/server.h"
#include "service/service.h"
#include "service/settings.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <thread>

namespace {
std::atomic<bool> stopRequested{false};

void onSignal(int) { stopRequested = true; }

// Every connection is a file descriptor: the soft limit (often 1,024) is
// raised to what the connection limit needs, as far as the hard limit allows.
void allowDescriptors(rlim_t wanted)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
}
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(ServiceConfig::usage(), stdout);
            return 0;
        }
    }
    ServiceSettings settings;
    std::string error;
    if (!ServiceConfig::parseArguments(argc, argv, settings, error)) {
        std::fprintf(stderr, "tmelquist-service: %s\n%s", error.c_str(), ServiceConfig::usage());
        return 2;
    }

    // Opened once here to create or bring the tables up to date; the workers
    // open their own connections.
    PlayerStore store;
    if (!store.open(settings.databasePath)) {
        std::fprintf(stderr, "tmelquist-service: cannot open the database %s\n", settings.databasePath.c_str());
        return 1;
    }
    store.close();
    ServerLimits limits;
    allowDescriptors(rlim_t(ServiceServer::descriptorsNeeded(limits)));
    Service service(settings);
    ServiceServer server(service, limits);
    if (!server.start(settings.listenAddress, settings.port)) {
        std::fprintf(stderr, "tmelquist-service: cannot listen on %s:%u\n", settings.listenAddress.c_str(),
                     unsigned(settings.port));
        return 1;
    }
    std::string host = ServiceConfig::announcedHost(settings, server.port());
    service.setAnnouncedHost(host);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("tmelquist-service: listening on %s:%u, announcing %s\n", settings.listenAddress.c_str(),
                unsigned(server.port()), host.c_str());
    std::fflush(stdout);
    while (!stopRequested.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.stop();
    return 0;
}

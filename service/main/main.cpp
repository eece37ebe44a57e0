// main.cpp -- the tmelquist-service program: reads its settings, opens the
// database, listens, and serves until interrupted.
#include "service/player_store.h"
#include "service/server.h"
#include "service/service.h"
#include "service/settings.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {
std::atomic<bool> stopRequested{false};

void onSignal(int) { stopRequested = true; }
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

    PlayerStore store;
    if (!store.open(settings.databasePath)) {
        std::fprintf(stderr, "tmelquist-service: cannot open the database %s\n", settings.databasePath.c_str());
        return 1;
    }
    Service service(settings, store);
    ServiceServer server(service);
    if (!server.listen(settings.listenAddress, settings.port)) {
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
    server.run(stopRequested);
    return 0;
}

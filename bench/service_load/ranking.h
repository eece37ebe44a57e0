// ranking.h -- the third part of the load run: a database of many ranked
// players, made directly before the service starts on it, and ranking pages
// asked for as fast as a number of clients can, first the first pages (where
// the game's screen starts) and then pages anywhere in the ranking.
#pragma once
#include "statistics.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace Load {

struct RankingRun {
    size_t players = 100000;
    size_t clients = 32;
    std::chrono::seconds length{5}; // for each of the two kinds of pages
};

struct RankingPart {
    size_t requests = 0;
    size_t errors = 0;
    double seconds = 0;
    Latencies latency;
};

struct RankingReport {
    double fillSeconds = 0;
    RankingPart firstPages; // places 1 to 50
    RankingPart anyPage;    // anywhere
};

// Fills the database at path (made by the service's own store) with ranked players.
bool fillRanking(const std::string& path, size_t players, double& seconds);
// Asks the service at 127.0.0.1:port for ranking pages.
RankingReport runRanking(uint16_t port, const RankingRun& run);

} // namespace Load

// players.h -- the first part of the load run: many players at once, each
// doing what the game does -- the discovery and the message when it starts,
// then ranking pages while it plays, and an upload or a download at most every
// 11 seconds (the game's own spacing) -- and at the end every acknowledged
// upload downloaded back and compared. The players' first-run downloads, which
// claim their nicknames, come before and are counted apart.
#pragma once
#include "exchanges.h"
#include "statistics.h"

#include <cstdint>
#include <map>
#include <string>

namespace Load {

struct PlayerRun {
    size_t players = 500;
    uint32_t addresses = 64; // players spread over 127.0.0.2 and on
    std::chrono::seconds length{30};
    // No thinking time, saves without the game's spacing, and players who
    // give up on an answer after 2 s: beyond what the game does, to find
    // where the service stops keeping up and whether it then loses saves.
    bool stress = false;
};

struct PlayerReport {
    double signUpSeconds = 0; // all players' first-run downloads, 32 at a time
    size_t requests = 0;
    double seconds = 0;
    std::map<std::string, Latencies> byMode; // "rank", "set", ...; "all" for every request
    std::map<std::string, size_t> errors;    // what went wrong, counted
    size_t uploadsAcknowledged = 0;
    size_t playersChecked = 0;
    size_t savesLost = 0;        // acknowledged saves not given back byte for byte
    size_t savesSuperseded = 0;  // given back newer: a later upload, stored, whose answer never came
    size_t checksUnanswered = 0; // checks without an answer within 30 s
};

// Runs the players against the service at 127.0.0.1:port.
PlayerReport runPlayers(uint16_t port, const PlayerRun& run);

} // namespace Load

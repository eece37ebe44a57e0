// floods.h -- the floods that once took the service off line or slowed every
// player, each against a service program of its own while a player on
// addresses of its own plays: requests that end their sending side and keep
// reading (the half-close attack, and its control), one address sending
// HTTP/1.0 requests and closing at once, many addresses logging in over and
// over while newcomers sign up, and sign-ups from a thousand addresses. What
// counts is the player's answers beside each flood, and the machine's load.
#pragma once
#include "statistics.h"

#include <cstdint>
#include <map>
#include <string>

class TempDir;

namespace Load {

// The player's requests of one kind during a flood.
struct Served {
    size_t asked = 0;
    size_t served = 0;    // with the answer the game expects ("ok", "empty", a ranking)
    size_t tryLater = 0;  // "setError": the game says "try again later"
    size_t noAnswer = 0;  // closed without an answer, or none within 10 s
    std::map<std::string, size_t> other; // any other answer, by its status
    Latencies latency;    // of the served ones
};

// Runs the floods, each on a fresh service program with its own database and
// log in folder, and prints what each did to the player, with the load average.
void runFloods(const std::string& program, const TempDir& folder);
// The same for the floods past the service's limits: every place in all
// held by a waiting sign-up of its own address, as many addresses as the
// queue holds each with one login waiting (with the rate the service answers
// them at), newcomers beside a thousand addresses signing up on four
// connections each, and a player sending its saves side by side against
// logins past the queue's bound.
void runLimits(const std::string& program, const TempDir& folder);

} // namespace Load

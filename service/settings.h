// settings.h -- what an operator chooses when starting the web service: where
// it listens, its database, the host it announces, its messages per language,
// the oldest game version it serves, and the game's cipher key.
#pragma once
#include <cstdint>
#include <map>
#include <string>

struct ServiceSettings {
    std::string listenAddress = "127.0.0.1"; // dotted IPv4; 0.0.0.0 for every address
    uint16_t port = 8080;                    // 0: the system picks one
    std::string databasePath = "tmelquist-service.db";
    std::string announcedHost;               // "host[:port]"; empty: derived from where we listen
    std::map<std::string, std::string> messages; // language code -> Latin-1 text
    std::string minimumVersion = "2.82";     // older games are told to update
    std::string gameKey;                     // the key every enciphered text uses
};

namespace ServiceConfig {

// The environment variable the game and the service read the cipher key from.
constexpr const char* kGameKeyVariable = "TMELQUIST_GAME_KEY";

// The key when the variable is unset or empty; the game falls back to the same.
std::string defaultGameKey();
// The variable's value when set and not empty, else the default key.
std::string gameKeyFromEnvironment();

// Settings from the command line (argv[1..]), starting from the defaults, the
// built-in messages and the key of the environment. False with a one-line
// reason in error for an unknown option, a missing or bad value.
bool parseArguments(int argc, const char* const* argv, ServiceSettings& settings, std::string& error);
// The text printed for --help.
const char* usage();

// The host the game is sent to: the announced one, else the listen address
// (127.0.0.1 for 0.0.0.0) with the port, the port left out when it is 80.
std::string announcedHost(const ServiceSettings& settings, uint16_t boundPort);

// A "major.minor" version text as a comparable number; false when it is not one.
bool parseVersion(const std::string& text, uint64_t& value);

} // namespace ServiceConfig

// service.h -- what the service answers: the discovery of its host, the
// server message, the save upload and download, and the ranking pages.
#pragma once
#include "service/http_request.h"
#include "service/player_store.h"
#include "service/settings.h"
#include "service/wire.h"

#include <cstdint>
#include <string>

// The answer to one request: an HTTP status and the body.
struct Answer {
    int status = 200;
    std::string body;
};

class Service {
public:
    // Keeps the settings; the store must be open for uploads, downloads and the ranking.
    Service(const ServiceSettings& settings, PlayerStore& store);

    // The host "/server.php" names; set once the listening port is known.
    void setAnnouncedHost(const std::string& host) { announcedHost_ = host; }
    // Answers one complete request. Never fails: bad input gets a status the game knows.
    Answer handle(const Http::Request& request);
    // The answer to a request that could not be read whole (bad head, too large, ...).
    static Answer refusal(Http::Parse reason);

    // Ten players to a ranking page.
    static constexpr uint32_t kRankingPage = 10;

private:
    Answer message(const std::string& language);
    Answer upload(const std::string& keyText, const std::string& data);
    Answer download(const std::string& keyText);
    Answer ranking(const std::string& from, bool mini);
    // Opens and checks the request key: empty when the key is good, else the
    // framed refusal (keyError, versionError) to send.
    std::string checkKey(const std::string& keyText, Wire::RequestKey& key);
    // Checks the key, then finds its player and checks the password. Empty when
    // the request may go on (row.id 0 for a nickname nobody holds yet), else
    // the framed refusal.
    std::string admit(const std::string& keyText, Wire::RequestKey& key, PlayerRow& row);
    // Registers the key's nickname with its password (hashed); false on failure.
    bool enrol(const Wire::RequestKey& key, const std::string& date, int64_t& id);
    // A framed status with the 18-byte date payload of "ok" and "empty".
    std::string datedAnswer(const std::string& status, const std::string& date, const std::string& data = "");

    ServiceSettings settings_;
    PlayerStore& store_;
    std::string announcedHost_;
    uint64_t minimumVersion_ = 0;
};

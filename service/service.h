// service.h -- what the service answers: the discovery of its host, the
// server message, the save upload and download, and the ranking pages. Called
// from several threads at once; each call brings its own database connection.
#pragma once
#include "service/guess_limit.h"
#include "service/http_request.h"
#include "service/player_store.h"
#include "service/settings.h"
#include "service/wire.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The answer to one request: an HTTP status and the body, and what the log
// says of it.
struct Answer {
    int status = 200;
    std::string body;
    std::string word = "-"; // the status word ("ok", "keyError", ...) for the access line
    std::string refusal;    // why the request was refused, for the log; empty when it was not
};

// One request as the service reads it.
struct Call {
    std::string path;
    std::string mode; // "msg", "set", "get", "rank"; empty for anything else
    std::vector<Http::Field> fields;
};

class Service {
public:
    // Where a call is answered: at once, or by a worker with a database
    // connection (rankings apart from uploads and downloads, which hash passwords).
    enum class Lane { Now, Ranking, Account };

    explicit Service(const ServiceSettings& settings, GuessRules guessRules = GuessRules());

    const ServiceSettings& settings() const { return settings_; }
    // The host "/server.php" names; set once the listening port is known.
    void setAnnouncedHost(const std::string& host);

    // Reads a complete request: its path, mode and fields.
    Call read(const Http::Request& request) const;
    Lane laneOf(const Call& call) const;
    // Answers a call. Never fails: bad input gets a status the game knows.
    // store is the caller's database connection (none for the Now lane);
    // address is the peer's IPv4 address (host order), by which guesses count.
    Answer answer(const Call& call, PlayerStore* store, uint32_t address);
    // The answer to a request refused before it was read whole.
    static Answer refusal(Http::Refusal reason);

    // Ten players to a ranking page.
    static constexpr uint32_t kRankingPage = 10;

private:
    // A request key that may go on: the key, and the player when stored (row.id 0: a new nickname).
    struct Admitted {
        Wire::RequestKey key;
        std::string nicknameKey;
        PlayerRow row;
        bool rehash = false; // right password, older hash: store it again
    };

    Answer message(const std::string& language);
    Answer ranking(const std::string& from, bool mini, PlayerStore& store);
    Answer upload(const std::string& keyText, const std::string& data, PlayerStore& store, uint32_t address);
    Answer download(const std::string& keyText, PlayerStore& store, uint32_t address);
    // Opens and checks the request key, finds its player and checks the
    // password within the guess limit. False with the refusal in answer.
    bool admit(const std::string& keyText, PlayerStore& store, uint32_t address, Admitted& admitted, Answer& answer);
    // Whether a request key is readable, of a game recent enough, and of a
    // form the game sends; false with the refusal in answer.
    bool checkKey(const std::string& keyText, Wire::RequestKey& key, Answer& answer);
    // A framed status with the 18-byte date payload of "ok" and "empty".
    Answer datedAnswer(const std::string& status, const std::string& date, const std::string& data = "");

    const ServiceSettings settings_;
    mutable std::mutex hostMutex_;
    std::string announcedHost_;
    uint64_t minimumVersion_ = 0;
    GuessLimiter guesses_;
};

// A framed answer of status word; refused, it carries the reason for the log.
Answer framedAnswer(const std::string& word, const std::string& refusal = "", int status = 200);

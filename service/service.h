// service.h -- what the service answers: the discovery of its host, the
// server message, the save upload and download, and the ranking pages. Called
// from several threads at once; each call brings its own database connection.
#pragma once
#include "service/guess_limit.h"
#include "service/http_request.h"
#include "service/player_store.h"
#include "service/settings.h"
#include "service/sign_up_limit.h"
#include "service/wire.h"

#include <chrono>
#include <cstdint>
#include <functional>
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
    // Not an answer yet: a new nickname's claim (a password hash), put off
    // behind the work of players already signed up; asked again with claims allowed.
    bool later = false;
};

// How fast passwords may be guessed and nicknames claimed, and the clock the
// limits read: the steady clock, or one a test moves by hand.
struct AccountRules {
    using Clock = std::chrono::steady_clock;
    GuessRules guesses;
    SignUpRules signUps;
    std::function<Clock::time_point()> now = Clock::now;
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

    explicit Service(const ServiceSettings& settings, AccountRules rules = AccountRules());

    const ServiceSettings& settings() const { return settings_; }
    // The host "/server.php" names; set once the listening port is known.
    void setAnnouncedHost(const std::string& host);

    // Reads a complete request: its path, mode and fields.
    Call read(const Http::Request& request) const;
    Lane laneOf(const Call& call) const;
    // Answers a call. Never fails: bad input gets a status the game knows.
    // store is the caller's database connection (none for the Now lane);
    // address is the peer's IPv4 address (host order), by which guesses and
    // claims count. Without claimNow, a new nickname's claim is not made: the
    // answer is marked later, to be asked again once the work waiting is done.
    Answer answer(const Call& call, PlayerStore* store, uint32_t address, bool claimNow = true);
    // The answer to a request refused before it was read whole.
    static Answer refusal(Http::Refusal reason);
    // The answer to a request no worker took: the queue is full past its
    // address's place, or the service is stopping. The game says "try again later".
    static Answer notQueued(bool full);

    // Ten players to a ranking page.
    static constexpr uint32_t kRankingPage = 10;
    // Uploads and downloads waiting per worker in each queue: a second or two
    // of password hashes. Past that, what an address with requests waiting
    // sends is answered at once, unless a busier address gives up a place;
    // an address with none waiting still gets one.
    static constexpr size_t kQueuedPerWorker = 64;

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
    Answer upload(const std::string& keyText, const std::string& data, PlayerStore& store, uint32_t address,
                  bool claimNow);
    Answer download(const std::string& keyText, PlayerStore& store, uint32_t address, bool claimNow);
    // Opens and checks the request key, finds its player and checks the
    // password within the guess limit. False with the refusal in answer.
    bool admit(const std::string& keyText, PlayerStore& store, uint32_t address, Admitted& admitted, Answer& answer);
    // Whether a new nickname may be claimed from address now: false with the
    // answer when the address has claimed its nicknames for now, or when the
    // claim is put off (claimNow unset). Takes one of the address's claims.
    bool mayClaim(const Admitted& admitted, uint32_t address, bool claimNow, Answer& answer);
    // After a claim's write: the address is the nickname's owner's, or has its claim back.
    void claimWritten(const Admitted& admitted, uint32_t address, PlayerStore::Write written);
    // Whether a request key is readable, of a game recent enough, and of a
    // form the game sends; false with the refusal in answer.
    bool checkKey(const std::string& keyText, Wire::RequestKey& key, Answer& answer);
    // A framed status with the 18-byte date payload of "ok" and "empty".
    Answer datedAnswer(const std::string& status, const std::string& date, const std::string& data = "");

    const ServiceSettings settings_;
    mutable std::mutex hostMutex_;
    std::string announcedHost_;
    uint64_t minimumVersion_ = 0;
    std::function<AccountRules::Clock::time_point()> now_;
    GuessLimiter guesses_;
    SignUpLimiter signUps_;
};

// A framed answer of status word; refused, it carries the reason for the log.
Answer framedAnswer(const std::string& word, const std::string& refusal = "", int status = 200);

// players.cpp -- each player's round of requests, as the game makes them,
// and the check of every acknowledged save at the end.
#include "players.h"

#include "tests/service/game_side.h"

#include <memory>
#include <random>

namespace Load {
namespace {

struct Player {
    GameSide::Player self; // what the game holds: its save number counts the acknowledged uploads
    uint32_t source = 0;
    std::string stored;    // the plain record the service holds for it by its answers; empty: none
    bool unsure = false;   // an upload's outcome is unknown: the next download says what is stored
    // Uploads without an answer, by save number: the service may have stored
    // them after all, and a later one may stand in place of the acknowledged one.
    std::map<uint32_t, std::string> unanswered;
    Clock::time_point nextSave;
};

std::string get(const std::string& host, const std::string& path)
{
    return "GET " + path + " HTTP/1.1\r\nConnection: close\r\nHost: " + host + "\r\n\r\n";
}

// The record of a download answer's payload; empty when it holds none.
std::string downloadedRecord(const std::string& payload)
{
    if (payload.size() < 19)
        return "";
    std::string record;
    Cipher::decrypt(GameSide::fromUrlSafe(payload.substr(16, payload.size() - 18)), GameSide::key(), record);
    return record;
}

uint32_t saveIdOf(const std::string& record)
{
    SaveRecord fields;
    if (record.size() != sizeof fields)
        return 0;
    std::memcpy(&fields, record.data(), sizeof fields);
    return fields.state.saveId;
}

class Run {
public:
    Run(uint16_t port, const PlayerRun& settings)
        : loop_(port), host_("127.0.0.1:" + std::to_string(port)), settings_(settings), random_(20260101)
    {
    }

    PlayerReport go()
    {
        players_.resize(settings_.players);
        for (size_t i = 0; i < players_.size(); ++i) {
            Player& p = players_[i];
            p.self = GameSide::Player{"load" + std::to_string(i), "pw" + std::to_string(i * 7919), 0, 0, 1000, 500, 3};
            p.source = loopback(2 + uint32_t(i) % settings_.addresses);
        }
        signUp();

        auto start = Clock::now();
        end_ = start + settings_.length;
        for (Player& p : players_) {
            // The players come in over the first second, each at its own
            // point of the game's spacing, as players who were already playing.
            p.nextSave = start + std::chrono::milliseconds(settings_.stress ? 0 : 1000 + random_() % 11000);
            loop_.at(start + std::chrono::milliseconds(random_() % 1000), [this, &p] { begin(p); });
        }
        loop_.run(end_);
        // The requests under way finish; nothing new starts.
        stopping_ = true;
        loop_.run(Clock::now() + std::chrono::seconds(10));
        report_.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        report_.requests = report_.byMode["all"].count();
        check();
        return std::move(report_);
    }

private:
    using Then = std::function<void(const std::string& status, const std::string& payload, bool good)>;

    // One request; its latency counted under mode, its answer read as the game does.
    void request(Player& p, const std::string& mode, const std::string& text, Then then, int timeoutMs = 0)
    {
        // Under stress a player gives up after 2 s, as one pressing Back.
        if (timeoutMs == 0)
            timeoutMs = settings_.stress ? 2000 : 5000;
        loop_.start(p.source, text, [this, mode, then, timeoutMs](const Exchanges::Result& result) {
            std::string status, payload;
            bool good = result.closed && GameSide::parseAnswer(result.response, status, payload);
            if (mode == "server.php")
                good = result.closed && result.response.find("<server>" + host_ + "</server>") != std::string::npos;
            report_.byMode[mode].add(result.ms);
            if (mode != "check" && mode != "sign-up")
                report_.byMode["all"].add(result.ms);
            if (!result.closed)
                ++report_.errors[mode + ": no answer in " + std::to_string(timeoutMs / 1000) + " s"];
            else if (!good)
                ++report_.errors[mode + ": unreadable answer"];
            then(status, payload, good);
        }, timeoutMs);
    }

    // Every player's first run: the download that claims its nickname,
    // thirty-two at a time; counted apart from the run itself.
    void signUp()
    {
        auto start = Clock::now();
        size_t nextIndex = 0;
        std::function<void()> more = [&] {
            if (nextIndex >= players_.size())
                return;
            Player& p = players_[nextIndex++];
            request(p, "sign-up", GameSide::post(host_, GameSide::downloadBody(p.self.nickname, p.self.password)),
                    [this, &more](const std::string& status, auto&, bool good) {
                        if (good && status != "empty")
                            ++report_.errors["sign-up: " + status];
                        more();
                    });
        };
        for (int i = 0; i < 32; ++i)
            more();
        loop_.run(Clock::now() + std::chrono::seconds(120));
        report_.signUpSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    }

    // A game starting: the discovery and the server message, then play.
    void begin(Player& p)
    {
        request(p, "server.php", get(host_, "/server.php"), [this, &p](auto&, auto&, bool) {
            request(p, "msg", get(host_, "/?do=tmService&mode=msg&lng=en"), [this, &p](auto&, auto&, bool) {
                next(p);
            });
        });
    }

    // The player's next request after its thinking time.
    void next(Player& p)
    {
        if (stopping_)
            return;
        auto when = Clock::now() + std::chrono::milliseconds(settings_.stress ? 0 : 500 + random_() % 1000);
        loop_.at(when, [this, &p] { step(p); });
    }

    void step(Player& p)
    {
        if (stopping_ || Clock::now() >= end_)
            return;
        uint32_t dice = random_() % 100;
        if (Clock::now() >= p.nextSave)
            return dice < 75 && !p.unsure ? upload(p) : download(p);
        if (dice < 5)
            return request(p, "msg", get(host_, "/?do=tmService&mode=msg&lng=fr"), [this, &p](auto&, auto&, bool) { next(p); });
        uint32_t page = random_() % uint32_t(players_.size() / 10 + 1);
        std::string body = "do=tmService&mode=rank&from=" + std::to_string(page * 10 + 1) + (dice % 2 ? "&mini=true" : "");
        request(p, "rank", GameSide::post(host_, body), [this, &p](const std::string& status, auto&, bool good) {
            if (good && (status == "setError" || status == "dataError"))
                ++report_.errors["rank: " + status];
            next(p);
        });
    }

    void spaced(Player& p)
    {
        p.nextSave = Clock::now() + std::chrono::milliseconds(settings_.stress ? random_() % 2000 : 11000 + random_() % 4000);
    }

    void upload(Player& p)
    {
        spaced(p);
        p.self.bestNormal += 10;
        p.self.score = 0;
        std::string record = GameSide::recordBytes(p.self);
        request(p, "set", GameSide::post(host_, GameSide::uploadBody(p.self)),
                [this, &p, record](const std::string& status, const std::string& payload, bool good) {
                    if (good && status == "ok" && payload.size() == 18) {
                        p.stored = record;
                        ++p.self.saveId;
                        ++report_.uploadsAcknowledged;
                    } else {
                        // Stored or not, the player cannot tell: its next download will.
                        p.unsure = true;
                        p.unanswered[saveIdOf(record)] = record;
                        if (good)
                            ++report_.errors["set: " + status];
                    }
                    next(p);
                });
    }

    void download(Player& p)
    {
        spaced(p);
        request(p, "get", GameSide::post(host_, GameSide::downloadBody(p.self.nickname, p.self.password)),
                [this, &p](const std::string& status, const std::string& payload, bool good) {
                    if (good && status == "ok") {
                        std::string record = downloadedRecord(payload);
                        auto later = p.unanswered.find(saveIdOf(record));
                        bool newer = later != p.unanswered.end() && later->second == record &&
                                     later->first > saveIdOf(p.stored);
                        if (p.unsure || newer) {
                            // What the service holds: the acknowledged save, or a later one of this player's.
                            p.stored = record;
                            p.self.saveId = saveIdOf(record);
                            p.unsure = false;
                        } else if (record != p.stored) {
                            ++report_.errors["get: another save than the last acknowledged"];
                        }
                    } else if (good && status == "empty") {
                        if (!p.stored.empty() && !p.unsure)
                            ++report_.errors["get: empty after an acknowledged upload"];
                        p.unsure = false;
                    } else if (good) {
                        ++report_.errors["get: " + status];
                    }
                    next(p);
                });
    }

    // Every player's acknowledged save, downloaded back: fifty at a time.
    void check()
    {
        std::vector<Player*> toCheck;
        for (Player& p : players_)
            if (!p.stored.empty())
                toCheck.push_back(&p);
        report_.playersChecked = toCheck.size();
        size_t nextIndex = 0;
        std::function<void()> more = [&] {
            if (nextIndex >= toCheck.size())
                return;
            Player& p = *toCheck[nextIndex++];
            request(p, "check", GameSide::post(host_, GameSide::downloadBody(p.self.nickname, p.self.password)),
                    [this, &p, &more](const std::string& status, const std::string& payload, bool good) {
                        std::string record = good && status == "ok" ? downloadedRecord(payload) : "";
                        auto later = p.unanswered.find(saveIdOf(record));
                        if (!good)
                            ++report_.checksUnanswered;
                        else if (record == p.stored)
                            return more();
                        else if (later != p.unanswered.end() && later->second == record &&
                                 later->first > saveIdOf(p.stored))
                            ++report_.savesSuperseded;
                        else
                            ++report_.savesLost;
                        more();
                    }, 30000);
        };
        for (int i = 0; i < 50; ++i)
            more();
        loop_.run(Clock::now() + std::chrono::seconds(120));
    }

    Exchanges loop_;
    std::string host_;
    PlayerRun settings_;
    std::mt19937 random_;
    std::vector<Player> players_;
    Clock::time_point end_;
    bool stopping_ = false;
    PlayerReport report_;
};

} // namespace

PlayerReport runPlayers(uint16_t port, const PlayerRun& run)
{
    return Run(port, run).go();
}

} // namespace Load

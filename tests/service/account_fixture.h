// account_fixture.h -- the real service whose account limits (guesses,
// sign-ups) read a clock the test moves by hand, so that a test waits out a
// limit without sleeping and no load on the machine decides what it sees;
// requests from chosen loopback addresses, and the log read back by lines.
#pragma once
#include "loopback_client.h"
#include "service_fixture.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// The n-th of many loopback addresses (127.0.1.10 on): a test counting log
// lines sends one request from each, since the log folds an address's like
// lines past a few a second.
inline std::string oneOfMany(int n)
{
    return "127.0." + std::to_string(1 + n / 200) + "." + std::to_string(10 + n % 200);
}

// Requests sent all at once, each on a connection of its own from its source.
struct AtOnce {
    std::vector<std::unique_ptr<Loopback::Connection>> connections;

    void send(const std::string& source, uint16_t port, const std::string& request)
    {
        connections.push_back(std::make_unique<Loopback::Connection>(source, port));
        EXPECT_TRUE(connections.back()->send(request)) << source;
    }
    // The status of every answer as the game reads it, in the order sent.
    std::vector<std::string> answers()
    {
        std::vector<std::string> statuses;
        for (auto& connection : connections)
            statuses.push_back(GameSide::statusIn(connection->readAll("the answer to a request sent at once")));
        return statuses;
    }
};

class AccountTest : public ServiceTest {
protected:
    void SetUp() override { start(defaults(), shortLimits(), rules()); }
    // Starts the service again on the same database with this many account
    // workers: one shows the order of the work, many let guesses race.
    void restart(unsigned accountWorkers)
    {
        stop();
        ServerLimits limits = shortLimits();
        limits.accountWorkers = accountWorkers;
        start(defaults(), limits, rules());
    }
    // Account rules read from the test's clock.
    AccountRules rules()
    {
        AccountRules rules;
        rules.now = [this] { return clock_.now(); };
        return rules;
    }

    // The status of the answer to a form body sent from source.
    std::string from(const std::string& source, const std::string& body)
    {
        return GameSide::statusIn(Loopback::exchange(source, port_, GameSide::post(host_, body)));
    }
    // The status of a download (a first one claims the nickname) from source.
    std::string downloadFrom(const std::string& source, const std::string& nickname, const std::string& password)
    {
        return from(source, GameSide::downloadBody(nickname, password));
    }

    DrivenClock clock_;
};

// service_fixture.h -- the real service on 127.0.0.1 with an ephemeral port and
// a fresh SQLite database in a temporary folder, served by its own threads;
// and the same on a clock the test moves.
#pragma once
#include "../temp_dir.h"
#include "driven_clock.h"
#include "game_exchange.h"
#include "game_side.h"
#include "service/player_store.h"
#include "service/server.h"
#include "service/service.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override { stop(); }

    // Starts the service with settings on top of the defaults (port 0, a
    // temporary database), its limits and its account rules.
    void start(ServiceSettings settings = defaults(), ServerLimits limits = shortLimits(),
               AccountRules rules = AccountRules())
    {
        ASSERT_TRUE(dir_.ok());
        settings.port = 0;
        settings.databasePath = dir_.file("service.db");
        service_ = std::make_unique<Service>(settings, std::move(rules));
        server_ = std::make_unique<ServiceServer>(*service_, limits);
        ASSERT_TRUE(server_->start("127.0.0.1", 0));
        port_ = server_->port();
        host_ = "127.0.0.1:" + std::to_string(port_);
        service_->setAnnouncedHost(ServiceConfig::announcedHost(settings, port_));
    }
    // Stops the service; its database is closed.
    void stop()
    {
        server_.reset();
        service_.reset();
    }

    // A request time short enough for a test to wait out a request that never
    // completes; writes that wait for another program's lock as long as the
    // test holds it (database_lock.h), however slow the machine.
    static ServerLimits shortLimits()
    {
        ServerLimits limits;
        limits.requestTime = kRequestTime;
        limits.databaseWait = kHeldLockWait;
        return limits;
    }

    // Waits until the service's counts satisfy done: what the service does in
    // the meantime (hashes, synced writes) takes as long as the machine makes
    // it. False, with the test failed naming what, past the guard.
    template <typename Done>
    bool waitForCounts(const std::string& what, Done done) const
    {
        return waitUntil(what, [&] { return done(server_->counts()); });
    }
    // Waits until the service has read n requests in all.
    bool waitForRequests(uint64_t n) const
    {
        return waitForCounts("the service to read " + std::to_string(n) + " requests in all",
                             [n](const ServiceServer::Counts& c) { return c.requestsRead >= n; });
    }
    uint64_t requestsRead() const { return server_->counts().requestsRead; }

    static ServiceSettings defaults()
    {
        ServiceSettings settings;
        std::string error;
        const char* argv[] = {"tmelquist-service"};
        EXPECT_TRUE(ServiceConfig::parseArguments(1, argv, settings, error));
        return settings;
    }

    // One form POST as the game sends it; the raw answer.
    std::string postForm(const std::string& body) { return GameSide::exchange(host_, GameSide::post(host_, body)); }
    // Posts and reads the answer as the game does; false when it is not well formed.
    bool ask(const std::string& body, std::string& status, std::string& payload)
    {
        return GameSide::parseAnswer(postForm(body), status, payload);
    }
    // The status of an answer, or "(unparsed)".
    std::string statusOf(const std::string& body) { return GameSide::statusIn(postForm(body)); }

    // Short, so that a test can wait out a request that never completes.
    static constexpr std::chrono::milliseconds kRequestTime{1000};
    static constexpr std::chrono::milliseconds kHeldLockWait{std::chrono::minutes(30)};

    TempDir dir_;
    std::string host_; // where the service listens; also what it announces by default
    uint16_t port_ = 0;

private:
    std::unique_ptr<Service> service_;
    std::unique_ptr<ServiceServer> server_;
};

// The service with its own times and limits, its deadlines and its log's
// seconds on a clock the test drives: nothing is late until the test says
// so. Room for 40 connections in all, so that a test reaches it.
class DrivenServiceTest : public ServiceTest {
protected:
    void SetUp() override { start(defaults(), drivenLimits()); }

    ServerLimits drivenLimits()
    {
        ServerLimits limits;
        limits.connections = kConnections;
        limits.databaseWait = kHeldLockWait;
        limits.clock = [this] { return clock_.now(); };
        return limits;
    }

    static constexpr unsigned kConnections = 40;
    DrivenClock clock_;
};

// service_fixture.h -- the real service on 127.0.0.1 with an ephemeral port and
// a fresh SQLite database in a temporary folder, served on a thread of its own.
#pragma once
#include "../temp_dir.h"
#include "game_side.h"
#include "service/player_store.h"
#include "service/server.h"
#include "service/service.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override { stop(); }

    // Starts the service with settings on top of the defaults (port 0, a temporary database).
    void start(ServiceSettings settings = defaults())
    {
        ASSERT_TRUE(dir_.ok());
        settings.port = 0;
        settings.databasePath = dir_.file("service.db");
        ASSERT_TRUE(store_.open(settings.databasePath));
        service_ = std::make_unique<Service>(settings, store_);
        server_ = std::make_unique<ServiceServer>(*service_, kRequestTime);
        ASSERT_TRUE(server_->listen("127.0.0.1", 0));
        host_ = "127.0.0.1:" + std::to_string(server_->port());
        service_->setAnnouncedHost(ServiceConfig::announcedHost(settings, server_->port()));
        stopFlag_ = false;
        thread_ = std::thread([this] { server_->run(stopFlag_); });
    }
    // Stops the service and closes its database.
    void stop()
    {
        if (!thread_.joinable())
            return;
        stopFlag_ = true;
        thread_.join();
        server_.reset();
        service_.reset();
        store_.close();
    }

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
    std::string statusOf(const std::string& body)
    {
        std::string status, payload;
        return ask(body, status, payload) ? status : "(unparsed)";
    }

    // Short, so that a test can wait out a request that never completes.
    static constexpr std::chrono::milliseconds kRequestTime{1000};

    TempDir dir_;
    std::string host_; // where the service listens; also what it announces by default

private:
    PlayerStore store_;
    std::unique_ptr<Service> service_;
    std::unique_ptr<ServiceServer> server_;
    std::atomic<bool> stopFlag_{false};
    std::thread thread_;
};

// The service's command line and the host it announces.
#include "game/game_key.h"
#include "service/settings.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Takes args by value and puts the program's name in front as argv[0], so each case lists only its
// options.
bool parse(std::vector<const char*> args, ServiceSettings& settings, std::string& error)
{
    args.insert(args.begin(), "tmelquist-service");
    return ServiceConfig::parseArguments(int(args.size()), args.data(), settings, error);
}

TEST(ServiceSettingsTest, OptionsAreReadAndBadOnesRefused)
{
    ServiceSettings settings;
    std::string error;
    ASSERT_TRUE(parse({"--listen", "0.0.0.0", "--port", "9000", "--database", "/tmp/x.db", "--announce",
                       "tm.example.org", "--message", "fr=Salut", "--message", "en=Hi", "--min-version", "2.90"},
                      settings, error))
        << error;
    EXPECT_EQ(settings.listenAddress, "0.0.0.0");
    EXPECT_EQ(settings.port, 9000);
    EXPECT_EQ(settings.databasePath, "/tmp/x.db");
    EXPECT_EQ(settings.announcedHost, "tm.example.org");
    // Repeated --message options gather into one map keyed by language, so both entries are
    // expected, in key order.
    EXPECT_EQ(settings.messages, (std::map<std::string, std::string>{{"en", "Hi"}, {"fr", "Salut"}}));
    EXPECT_EQ(settings.minimumVersion, "2.90");
    // No option here sets the key, so it must match what the environment gives.
    EXPECT_EQ(settings.gameKey, ServiceConfig::gameKeyFromEnvironment());

    // Each list must be refused on its own: a port past 65535 or with trailing letters, a name
    // where an address is expected, markup or a space in the announced host, a bad language tag or
    // a missing '=', a non-numeric version, a missing value, an empty path and an unknown option.
    std::vector<std::vector<const char*>> bad = {
        {"--port", "65536"}, {"--port", "80x"}, {"--listen", "localhost"}, {"--announce", "a</server>"},
        {"--announce", "host name"}, {"--message", "french=Salut"}, {"--message", "Salut"},
        {"--min-version", "two"}, {"--port"}, {"--database", ""}, {"--secret", "1"},
    };
    for (const auto& args : bad) {
        // Cleared so each refusal must write its own message; settings is reused across cases.
        error.clear();
        EXPECT_FALSE(parse(args, settings, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(ServiceSettingsTest, AnnouncedHostFollowsWhereTheServiceListens)
{
    ServiceSettings settings;
    EXPECT_EQ(ServiceConfig::announcedHost(settings, 8080), "127.0.0.1:8080");
    EXPECT_EQ(ServiceConfig::announcedHost(settings, 80), "127.0.0.1");
    settings.listenAddress = "0.0.0.0";
    EXPECT_EQ(ServiceConfig::announcedHost(settings, 81), "127.0.0.1:81");
    settings.announcedHost = "tm.example.org";
    EXPECT_EQ(ServiceConfig::announcedHost(settings, 81), "tm.example.org");
}

TEST(ServiceSettingsTest, VersionsCompareAsWritten)
{
    uint64_t a = 0, b = 0;
    // Versions compare as written, not part by part: 2.82 < 2.9 < 3.0.
    ASSERT_TRUE(ServiceConfig::parseVersion("2.82", a));
    ASSERT_TRUE(ServiceConfig::parseVersion("2.9", b));
    EXPECT_LT(a, b);
    ASSERT_TRUE(ServiceConfig::parseVersion("3.0", b));
    EXPECT_LT(a, b);
    // Refused without a dot, with a stray letter, or with nothing before the dot.
    EXPECT_FALSE(ServiceConfig::parseVersion("2", a));
    EXPECT_FALSE(ServiceConfig::parseVersion("2.8x", a));
    EXPECT_FALSE(ServiceConfig::parseVersion(".5", a));
}

TEST(ServiceSettingsTest, CipherKeyIsTheGames)
{
    // The same variable, the same default: a service started beside the game
    // reads what the game writes.
    EXPECT_EQ(ServiceConfig::gameKeyFromEnvironment(), Game::gameKey());
    // The built-in key is 8 bytes long.
    EXPECT_EQ(ServiceConfig::defaultGameKey().size(), 8u);
}

} // namespace

// The two plain GETs of the game: the discovery of the service host and the
// server message in the player's language.
#include "service_fixture.h"
#include "tests/data/loopback.h"

namespace {

// The game's discovery: the text between the first "<server>" and the "</server>" after it.
std::string discoveredHost(const std::string& response)
{
    size_t open = response.find("<server>");
    if (open == std::string::npos)
        return "";
    std::string rest = response.substr(open + 8);
    size_t close = rest.find("</server>");
    return close == std::string::npos ? "" : rest.substr(0, close);
}

TEST_F(ServiceTest, DiscoveryNamesTheHostTheGameThenTalksTo)
{
    std::string response;
    loopback::httpRequest(host_ + "/server.php", response);
    std::string host = discoveredHost(response);
    EXPECT_EQ(host, host_);
    EXPECT_EQ(response.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);

    // The discovered text is a host the game can connect to.
    std::string status, payload;
    EXPECT_TRUE(GameSide::parseAnswer(GameSide::exchange(host, GameSide::post(host, "do=tmService&mode=rank&from=1")),
                                      status, payload));
}

class AnnouncedHostTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceSettings settings = defaults();
        settings.announcedHost = "games.example.org:8081";
        start(settings);
    }
};

TEST_F(AnnouncedHostTest, DiscoveryAnnouncesTheConfiguredHost)
{
    std::string response;
    loopback::httpRequest(host_ + "/server.php", response);
    EXPECT_EQ(discoveredHost(response), "games.example.org:8081");
}

class MessageTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceSettings settings = defaults();
        settings.messages = {{"fr", "Bonne ann\xe9" "e !"}, {"en", "Happy new year!\xa7See you."}};
        start(settings);
    }
};

TEST_F(MessageTest, MessageComesInThePlayersLanguageElseInEnglish)
{
    struct Case {
        const char* query;
        const char* text;
    } cases[] = {
        {"&lng=fr", "Bonne ann\xe9" "e !"},
        {"&lng=en", "Happy new year!\xa7See you."},
        {"", "Happy new year!\xa7See you."},       // no language chosen yet
        {"&lng=de", "Happy new year!\xa7See you."}, // a language without a message
    };
    for (const Case& c : cases) {
        std::string response, status, payload;
        loopback::httpRequest(host_ + "/?do=tmService&mode=msg" + c.query, response);
        // The game keeps the status and decodes it; there is no payload.
        ASSERT_TRUE(GameSide::parseAnswer(response, status, payload)) << c.query;
        EXPECT_EQ(status.find(':'), std::string::npos);
        EXPECT_EQ(GameSide::fromUrlSafe(status), c.text) << c.query;
    }
}

} // namespace

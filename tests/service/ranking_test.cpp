// The ranking pages, normal and mini, read the way the ranking screen reads them.
#include "service_fixture.h"

#include <vector>

namespace {

struct Table {
    uint32_t total = 0;
    std::vector<uint32_t> places, points, best;
    std::vector<std::string> names;
};

// The screen's reading: total, row count, three columns each ended by a line
// feed, then the names separated by 0xA7. False where the screen shows no table.
bool readTable(const std::string& text, Table& table)
{
    if (text.size() < 9)
        return false;
    table.total = Strings::parseHex32(text.substr(0, 8));
    char count = text[8];
    size_t n = count >= '1' && count <= '9' ? size_t(count - '0') : (count == 'A' || count == 'a') ? 10 : 0;
    if (table.total == 0 || n == 0 || text.size() - 8 <= 8 * n + 4)
        return false;
    size_t at = 9;
    for (std::vector<uint32_t>* column : {&table.places, &table.points, &table.best}) {
        for (size_t i = 0; i < n; ++i, at += 8)
            column->push_back(Strings::parseHex32(text.substr(at, 8)));
        if (at >= text.size() || text[at] != '\n')
            return false;
        ++at;
    }
    Strings::split(text.substr(at), "\xa7", table.names);
    return true;
}

class RankingTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // Twelve players; normal scores rise with i, mini scores fall.
        for (uint32_t i = 1; i <= 12; ++i) {
            GameSide::Player player{"player" + std::to_string(i), "pw", 0, 0, 1000 * i, 5000 - 100 * i, i};
            ASSERT_EQ(statusOf(GameSide::uploadBody(player)), "ok");
        }
        // A claimed nickname without a save is not ranked.
        ASSERT_EQ(statusOf(GameSide::downloadBody("lurker", "pw")), "empty");
    }

    // One page as the screen asks for it; false where it would show no table.
    bool fetch(const std::string& query, Table& table)
    {
        std::string status, payload;
        if (!ask("do=tmService&mode=rank&from=" + query, status, payload))
            return false;
        EXPECT_EQ(status.find(':'), std::string::npos);
        return readTable(GameSide::fromUrlSafe(status), table);
    }
};

TEST_F(RankingTest, NormalPagesRankByBestNormalScore)
{
    Table first, second;
    ASSERT_TRUE(fetch("1", first));
    EXPECT_EQ(first.total, 12u);
    ASSERT_EQ(first.places.size(), 10u);
    EXPECT_EQ(first.places.front(), 1u);
    EXPECT_EQ(first.places.back(), 10u);
    EXPECT_EQ(first.points.front(), 12000u);
    EXPECT_EQ(first.best.front(), 12u); // best combo
    ASSERT_EQ(first.names.size(), 10u);
    EXPECT_EQ(first.names.front(), "player12");
    EXPECT_EQ(first.names.back(), "player3");

    ASSERT_TRUE(fetch("11", second));
    EXPECT_EQ(second.total, 12u);
    EXPECT_EQ(second.places, (std::vector<uint32_t>{11, 12}));
    EXPECT_EQ(second.points, (std::vector<uint32_t>{2000, 1000}));
    EXPECT_EQ(second.names, (std::vector<std::string>{"player2", "player1"}));
}

TEST_F(RankingTest, MiniPagesRankByBestMiniScore)
{
    Table first, second;
    ASSERT_TRUE(fetch("1&mini=true", first));
    EXPECT_EQ(first.total, 12u);
    EXPECT_EQ(first.names.front(), "player1");
    EXPECT_EQ(first.points.front(), 4900u);
    ASSERT_TRUE(fetch("11&mini=true", second));
    EXPECT_EQ(second.names, (std::vector<std::string>{"player11", "player12"}));
}

TEST_F(RankingTest, PageBeyondTheLastShowsNoTable)
{
    Table table;
    EXPECT_FALSE(fetch("21", table));
    EXPECT_EQ(table.total, 12u); // the total still comes
}

} // namespace

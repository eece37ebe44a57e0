// The ranking screen: reading the service's table, and the keys and page
// requests played against the loopback service.
#include "engine/core/raw_input.h"
#include "engine/data/tcp_client.h"
#include "engine/graphics/texture.h"
#include "engine/platform/dialogs.h"
#include "game/draw_trace.h"
#include "game/keys.h"
#include "game/ranking.h"
#include "online_fixture.h"

#include <vector>

namespace {

using namespace GameTest;

std::string hex8(uint32_t v)
{
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", v);
    return digits;
}

// A table text of total players and rows 1..n from place first on.
std::string tableText(uint32_t total, int n, uint32_t first, const std::string& count)
{
    std::string text = hex8(total) + count;
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < n; ++row)
            text += hex8(column == 0 ? first + row : 1000 * (column + 1) + row);
        text += "\n";
    }
    for (int row = 0; row < n; ++row)
        text += (row ? "\xa7" : "") + std::string("p") + std::to_string(first + row);
    return text;
}

TEST(RankingTable, Reading)
{
    struct Case {
        std::string text;
        bool ok;
        int rows;
    } cases[] = {
        {tableText(25, 10, 1, "A"), true, 10},
        {tableText(25, 10, 1, "a"), true, 10},
        {tableText(3, 3, 1, "3"), true, 3},
        {tableText(3, 3, 1, "0"), false, 0},
        {tableText(3, 3, 1, "B"), false, 0},
        {tableText(0, 3, 1, "3"), false, 0},                         // total 0
        {"00000001", false, 0},                                      // too short
        {"000000011" + hex8(1) + "\n" + hex8(2) + "\n" + hex8(3), false, 0},   // last column not ended
        {"000000011" + hex8(1) + "\n" + hex8(2) + "\n" + hex8(3) + "x", false, 0},
        {"000000011" + hex8(1) + "\n" + hex8(2) + "\n" + hex8(3) + "\n", true, 1},  // no names
        {"000000012" + hex8(1) + hex8(2) + "\n" + hex8(2) + "\n" + hex8(3) + "\n", false, 0},
    };
    for (const Case& c : cases) {
        Game::RankingTable table;
        EXPECT_EQ(Game::readRankingTable(c.text, table), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(table.rows, c.rows) << c.text;
        }
    }
    Game::RankingTable table;
    ASSERT_TRUE(Game::readRankingTable(tableText(25, 2, 11, "2"), table));
    EXPECT_EQ(table.total, 25u);
    EXPECT_EQ(table.columns[0], "11\n12\n");
    EXPECT_EQ(table.columns[1], "2000\n2001\n");
    EXPECT_EQ(table.columns[2], "3000\n3001\n");
    EXPECT_EQ(table.nicknames, "p11\np12");
}

class RankingTest : public OnlineFixture {
protected:
    void SetUp() override
    {
        OnlineFixture::SetUp();
        Game::rankingState() = Game::RankingState{};
        Game::setFixedKeys(*ctx);
        Game::resetInput(*ctx);
        Input::releaseAll();
        Game::traceDrawing(&trace);
    }
    void TearDown() override
    {
        Game::traceDrawing(nullptr);
        Input::releaseAll();
        OnlineFixture::TearDown();
    }

    // The last text put into the table's picture: the line shown in place of
    // the table, or the table's page line. Without the common pack a text
    // shows its key.
    std::string lastTableText()
    {
        const Game::TracedCanvas* c = Game::tracedCanvas(trace, &ctx->textures[valueOf(TextureSlot::ScratchText)]);
        return c && !c->texts.empty() ? c->texts.back().text : "";
    }

    // One frame of the screen with these keys pressed; its result.
    bool frame(std::initializer_list<GameKey> keys = {}, bool first = false)
    {
        for (GameKey k : keys)
            Input::setKey(ctx->keyCodes[valueOf(k)], true);
        Game::queryKey(*ctx, GameKey::SoundCycle, true, true);
        bool back = Game::rankingScreen(*ctx, false, first);
        for (GameKey k : keys)
            Input::setKey(ctx->keyCodes[valueOf(k)], false);
        return back;
    }
    // Frames until the request has been answered.
    void settle()
    {
        stepUntil(
            "the ranking's request to end", [] { return Game::rankingState().requestState == 0; },
            [this] { frame(); });
    }
    std::string lastBody()
    {
        std::vector<std::string> rank = requestsOf("rank");
        if (rank.empty())
            return "";
        return rank.back().substr(rank.back().find("\r\n\r\n") + 4);
    }
    void answerTable(const std::string& table) { answer("rank", framed(servicePlain(table))); }

    Game::DrawTrace trace;
};

TEST_F(RankingTest, PagesThroughTheNormalRanking)
{
    answerTable(tableText(25, 10, 1, "A"));
    EXPECT_FALSE(frame({}, true));
    settle();
    const Game::RankingState& s = Game::rankingState();
    ASSERT_EQ(requestsOf("rank").size(), 1u);
    const std::string body = "do=tmService&mode=rank&from=1";
    EXPECT_EQ(requestsOf("rank")[0], head(body.size()) + body);
    EXPECT_FALSE(s.noTable);
    EXPECT_EQ(s.total, 25u);
    // The table picture at two pixels a unit: 512 x 256 units.
    const Texture& table = ctx->textures[valueOf(TextureSlot::ScratchText)];
    EXPECT_EQ(table.width(), 1024);
    EXPECT_EQ(table.height(), 512);

    const char* froms[] = {"do=tmService&mode=rank&from=11", "do=tmService&mode=rank&from=21"};
    for (const char* from : froms) {
        frame({GameKey::Right});
        settle();
        EXPECT_EQ(lastBody(), from);
    }
    EXPECT_EQ(s.page, 2u);
    frame({GameKey::Right});  // 30 is not below 25
    EXPECT_EQ(s.requestState, 0);
    EXPECT_EQ(s.page, 2u);
    frame({GameKey::Left});
    settle();
    EXPECT_EQ(lastBody(), "do=tmService&mode=rank&from=11");

    frame({GameKey::Confirm});  // the mini ranking, from its first page
    settle();
    EXPECT_EQ(lastBody(), "do=tmService&mode=rank&from=1&mini=true");
    EXPECT_FALSE(s.normal);
    EXPECT_EQ(s.page, 0u);
    EXPECT_EQ(requestsOf("rank").size(), 5u);

    EXPECT_TRUE(frame({GameKey::Back}));
    EXPECT_FALSE(frame({}, true));  // a table is held: no new request on entry
    EXPECT_EQ(s.requestState, 0);
    frame({GameKey::Start});          // the same page again
    settle();
    EXPECT_EQ(requestsOf("rank").size(), 6u);
}

TEST_F(RankingTest, TextsAreWhiteOverABlackShadow)
{
    std::string fontPath;
    if (!Platform::dialogFontPath(fontPath) || !ctx->font.loadFromFile(fontPath.c_str()))
        GTEST_SKIP() << "no font installed";
    answerTable(tableText(25, 10, 1, "A"));
    frame({}, true);
    settle();
    const Texture& table = ctx->textures[valueOf(TextureSlot::ScratchText)];
    ASSERT_NE(table.pixels(), nullptr);
    int white = 0, black = 0;
    for (int i = 0; i < table.width() * table.height(); ++i) {
        white += table.pixels()[i] == 0xFFFFFFFFu;
        black += table.pixels()[i] == 0xFF000000u;
    }
    EXPECT_GT(white, 100);
    EXPECT_GT(black, 100);
}

// The page line counts the pages as the total divided by ten, rounded up,
// right to the top of the number range: 4294967281 and 4294967290 players
// both make 429496729 pages, so their pictures are the same; 25 and 35
// players (3 and 4 pages) show that the page line is in the picture.
TEST_F(RankingTest, PageCountRoundsUpToTheTopOfTheRange)
{
    std::string fontPath;
    if (!Platform::dialogFontPath(fontPath) || !ctx->font.loadFromFile(fontPath.c_str()))
        GTEST_SKIP() << "no font installed";
    auto picture = [&](uint32_t total) {
        Game::rankingState() = Game::RankingState{};
        answerTable(tableText(total, 10, 1, "A"));
        frame({}, true);
        settle();
        const Texture& table = ctx->textures[valueOf(TextureSlot::ScratchText)];
        EXPECT_NE(table.pixels(), nullptr) << total;
        if (!table.pixels())
            return std::vector<uint32_t>();
        return std::vector<uint32_t>(table.pixels(), table.pixels() + table.width() * table.height());
    };
    EXPECT_NE(picture(25), picture(35));
    EXPECT_EQ(picture(4294967281u), picture(4294967290u));
}

// Whole, framed answers that hold no table. (An answer that is not whole or
// not framed says that the server cannot be reached: missing_answers_test.)
TEST_F(RankingTest, UnreadableAnswersShowTheEmptyTable)
{
    const std::string answers[] = {
        framed("@@@"),
        framed(servicePlain(tableText(0, 1, 1, "1"))),
        framed(servicePlain(tableText(5, 5, 1, "B"))),
    };
    for (const std::string& a : answers) {
        Game::rankingState() = Game::RankingState{};
        answer("rank", a);
        frame({}, true);
        settle();
        EXPECT_TRUE(Game::rankingState().noTable) << a.substr(0, 60);
        EXPECT_EQ(lastTableText(), "rank.empty") << a.substr(0, 60);
        EXPECT_EQ(ctx->textures[valueOf(TextureSlot::ScratchText)].height(), 32);  // 16 units
        frame({GameKey::Right});
        EXPECT_EQ(Game::rankingState().page, 0u);
    }
}

TEST_F(RankingTest, OnlyBackWorksWhileSearching)
{
    answer("rank", "");  // the service never answers
    ServiceServer silent([](const std::string&) { return Reply{"", false}; });
    ctx->serviceHost = silent.address();
    ctx->serverMessage = "held";
    frame({}, true);
    EXPECT_EQ(Game::rankingState().requestState, 2);
    EXPECT_FALSE(frame({GameKey::Confirm, GameKey::Right, GameKey::Start}));
    EXPECT_TRUE(Game::rankingState().normal);
    EXPECT_EQ(Game::rankingState().requestState, 2);
    EXPECT_TRUE(frame({GameKey::Back}));
    EXPECT_FALSE(ctx->tcpClient.isOpen());
    EXPECT_TRUE(Game::rankingState().noTable);  // the next entry asks again
    silent.closeOpen();
}

// Back while the page is fetched again hangs up on the service: what came of
// its answer by then is no answer, though nothing but the service's end would
// delimit it, and the next entry says that the service was not reached.
TEST_F(RankingTest, WhatCameBeforeBackIsNoAnswer)
{
    const Game::RankingState& s = Game::rankingState();
    answerTable(tableText(25, 10, 1, "A"));
    frame({}, true);
    settle();
    ASSERT_FALSE(s.noTable);
    const std::string cut = "HTTP/1.1 200 OK\r\n\r\n-=[" + servicePlain(tableText(3, 3, 1, "3")) + "]=-";
    ServiceServer slow([&](const std::string&) { return Reply{cut, false}; });
    ctx->serviceHost = slow.address();
    frame({GameKey::Start});
    stepUntil(
        "the cut answer to come", [&] { return s.answer.size() >= cut.size(); }, [this] { frame(); });
    ASSERT_EQ(s.answer, cut);
    EXPECT_TRUE(frame({GameKey::Back}));
    EXPECT_FALSE(frame({}, true));
    EXPECT_EQ(s.requestState, 0);
    EXPECT_TRUE(s.noTable);
    EXPECT_EQ(lastTableText(), "net.connectError");
    slow.closeOpen();
}

// Nothing listening, where the service is looked for on entry or where it
// was found before when the page is fetched again: the request ends at once
// and the picture says that the server cannot be reached (the upload's text,
// two lines of 16 units), not that there are no ranks. A service that
// answers again brings the table back.
TEST_F(RankingTest, AServiceOutOfReachIsSaidSo)
{
    const Game::RankingState& s = Game::rankingState();
    const Texture& picture = ctx->textures[valueOf(TextureSlot::ScratchText)];
    auto expectUnreachable = [&](const char* when) {
        EXPECT_EQ(s.requestState, 0) << when;
        EXPECT_TRUE(s.noTable) << when;
        EXPECT_EQ(lastTableText(), "net.connectError") << when;
        EXPECT_EQ(picture.width(), 1024) << when;  // 512 x 32 units
        EXPECT_EQ(picture.height(), 64) << when;
    };
    setenv("TMELQUIST_SERVICE_HOST", "127.0.0.1:1", 1);
    frame({}, true);
    expectUnreachable("no service found on entry");

    setenv("TMELQUIST_SERVICE_HOST", service.address().c_str(), 1);
    answerTable(tableText(25, 10, 1, "A"));
    frame({GameKey::Start});
    settle();
    EXPECT_FALSE(s.noTable);
    EXPECT_EQ(lastTableText(), "rank.page.begin1rank.page.middle3rank.page.end");

    ctx->serviceHost = "127.0.0.1:1";  // the service found has gone
    frame({GameKey::Start});
    expectUnreachable("reloaded with the service gone");
    EXPECT_EQ(requestsOf("rank").size(), 1u);
}

TEST_F(RankingTest, ExchangeWithoutTheScreen)
{
    answerTable(tableText(3, 3, 1, "3"));
    std::string status = "old";
    ASSERT_TRUE(runToEnd("the ranking to come",
                         [&](bool first) { return Game::requestRanking(*ctx, first, status, false, 21); }));
    EXPECT_EQ(status, tableText(3, 3, 1, "3"));
    EXPECT_EQ(lastBody(), "do=tmService&mode=rank&from=21&mini=true");
}

} // namespace

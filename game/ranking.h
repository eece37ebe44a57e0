// ranking.h -- the online ranking screen: ten players a page of the normal or
// the mini ranking, fetched from the web service, kept for the run.
#pragma once
#include "engine/core/timer.h"

#include <cstdint>
#include <string>

struct GameContext;

namespace Game {

// The screen's state, kept for the whole run.
struct RankingState {
    int requestState = 0;     // 0 idle, 1 a request is to be sent, 2 receiving
    uint32_t page = 0;        // from 0
    uint32_t total = 0;       // ranked players in the last answer
    bool normal = true;       // false: the mini ranking
    bool noTable = true;      // no table shown (never fetched, searching, empty, unreadable)
    bool unreachable = false; // the last request got no whole answer of the service
    std::string status;       // decoded text of the last answer
    std::string answer;       // the exchange's answer buffer
    Timer animation;          // the searching squares' steps
};
RankingState& rankingState();

// One page of the ranking as the service sends it, ready to be shown.
struct RankingTable {
    uint32_t total = 0;
    int rows = 0;             // 1..10
    std::string columns[3];   // position, points, third count: a decimal number a line
    std::string nicknames;    // one a line
};
// Reads the decoded answer: 8 hex digits of total, the row count '1'..'9' or
// 'A'/'a', three columns of 8-digit hex numbers each ended by a line feed,
// then the nicknames separated by 0xA7. False for anything else or total 0;
// table.total is set whenever the text is long enough to hold it.
bool readRankingTable(const std::string& text, RankingTable& table);

// With draw set only draws; otherwise handles the keys and the exchange
// (first on the entry frame) and returns true when the player goes back.
bool rankingScreen(GameContext& ctx, bool draw, bool first);
// rankingScreen with first unset.
bool drawRankingScreen(GameContext& ctx, bool draw);

// The ranking exchange without the screen, from place from on (mini ranking
// unless normal): true while it runs; when it ends, status holds the decoded
// table text (empty when undecodable or when no whole answer came) and the
// result is false.
bool requestRanking(GameContext& ctx, bool start, std::string& status, bool normal, uint32_t from);

// The screen's pictures (title, header, table or its placeholder) made anew
// from the state; the drawing of the screen.
void rebuildRankingTextures(GameContext& ctx);
void drawRanking(GameContext& ctx);
// The header picture of the four column titles.
void buildRankingHeader(GameContext& ctx);

} // namespace Game

// screen_states.h -- what the frame rows put the game in before they show a
// screen: a player with some progress, a page of a ranking of many players as
// the service sends it, and a service that takes a request and never answers.
#pragma once
#include "engine/data/tcp_server.h"
#include "game/context.h"
#include "scripted_player.h"

#include <cstdio>
#include <string>

namespace BenchGame {

// A player who has played for a while: every feature unlocked, half the
// challenges done, statistics of some size and a last game to show.
inline void giveProgress(GameContext& ctx)
{
    GameStatistics& st = ctx.statistics;
    for (uint8_t& f : st.featureFlags)
        f = 1;
    for (int i = 0; i < 12; ++i)
        st.challengeFlags[i] = i % 2 == 0;
    st.normalPlaySeconds = 40000;
    st.miniPlaySeconds = 9000;
    // Under the hour after which the running character may cross any screen:
    // the row that shows the overlays asks for it.
    st.runningSeconds = 1800;
    for (int k = 0; k < 7; ++k) {
        st.normalBlocks[k] = 2000 + 137 * uint32_t(k);
        st.miniBlocks[k] = 300 + 41 * uint32_t(k);
    }
    st.normalGames = 64;
    st.miniGames = 12;
    st.bestCombo = 5;
    st.quads = 97;
    st.lines = 5120;
    st.fullClears = 3;
    GameState& s = ctx.gameState;
    s.gameSeconds = 754;
    s.gameLines = 143;
    s.gameQuads = 6;
    s.gameBestCombo = 3;
    s.gameFullClears = 1;
    for (int k = 0; k < 7; ++k)
        s.gameBlocks[k] = 50 + 3 * uint32_t(k);
}

// A game in play with a stack on its board, at the score that stops it.
inline void stackAtScore203(GameContext& ctx)
{
    ScriptedPlayer::newGame(ctx);
    for (int r = 12; r < 22; ++r)
        for (int c = 0; c < 10; ++c)
            ctx.gameState.board[r][c] = int16_t((r * 3 + c) % 9 < 7 ? 1 + (r + c) % 7 : 0);
    ctx.gameState.score = 203;
}

// The decoded text of page `page` (from 0) of a ranking of `total` players:
// eight hex digits of the total, the row count, three columns of eight-digit
// numbers each ended by a line feed, and the nicknames between 0xA7 bytes.
inline std::string rankingText(uint32_t total, uint32_t page)
{
    static const char* const stems[] = {"Brovak", "Melquiades", "zorglub", "Anne-Sophie", "KLM_73",
                                        "tetrafan", "Ursule", "x", "Pierre.Bl", "Quatre-Lignes"};
    char hex[9];
    auto put = [&](std::string& text, uint32_t v) {
        std::snprintf(hex, sizeof hex, "%08X", v);
        text += hex;
    };
    const uint32_t first = page * 10 + 1;
    const int rows = total >= first + 9 ? 10 : int(total - first + 1);
    std::string text;
    put(text, total);
    text += rows == 10 ? 'A' : char('0' + rows);
    for (int column = 0; column < 3; ++column) {
        for (int r = 0; r < rows; ++r) {
            const uint32_t place = first + uint32_t(r);
            put(text, column == 0 ? place : column == 1 ? 2000000 - 3917 * place : 900 - place);
        }
        text += '\n';
    }
    for (int r = 0; r < rows; ++r) {
        if (r)
            text += '\xA7';
        text += stems[r];
        text += std::to_string(first + uint32_t(r));
    }
    return text;
}

// A port on 127.0.0.1 that takes connections and never reads or answers:
// an exchange with it waits for its answer as long as the row runs.
class SilentService {
public:
    // A fresh listener, so that connections of earlier rows never fill its queue.
    bool open() { return server_.listen(0, true); }
    std::string host() const { return "127.0.0.1:" + std::to_string(server_.port()); }

private:
    TcpServer server_;
};

// The service found (the silent one, listening afresh) and its message held,
// as after a first exchange; an upload may go at once, the save numbered.
inline void goOnline(GameContext& ctx, SilentService& service)
{
    service.open();
    ctx.serviceHost = service.host();
    ctx.serverMessage = "Hello";
    ctx.serverMessageLanguage = "en";
    ctx.gameState.lastRequestTime = 0;
    ctx.gameState.saveId = 1;
}

} // namespace BenchGame

// ranking.cpp -- the ranking screen's keys, its exchange with the web service
// and the reading of the table the service sends.
#include "game/ranking.h"

#include "engine/core/strings.h"
#include "engine/data/tcp_client.h"
#include "game/context.h"
#include "game/keys.h"
#include "game/web_service.h"

namespace Game {

namespace {

constexpr uint32_t kRowsPerPage = 10;
constexpr size_t kHexDigits = 8;

std::string rankingBody(uint32_t from, bool normal)
{
    std::string body = "do=tmService&mode=rank&from=" + std::to_string(from);
    if (!normal)
        body += "&mini=true";
    return body;
}

// The table text of a closed exchange's answer: framed plain base64 in a
// whole answer of status 200. False when no such answer came: the service
// was not reached, which says nothing of its ranks.
bool decodeRanking(const TcpClient& client, std::string& answer, std::string& status)
{
    int httpStatus = 0;
    if (!readExchangeAnswer(client, answer, status, httpStatus) || httpStatus != 200)
        return false;
    fromUrlSafe(status);
    Strings::base64DecodeInPlace(status);  // emptied when it fails
    return true;
}

bool searching(const RankingState& s) { return s.requestState == 1 || s.requestState == 2; }

// The request ends without a whole answer of the service (none found, no
// connection, or an answer that never came whole): the picture then says
// that the server cannot be reached, not that it holds no ranks.
void unreached(RankingState& s, bool& rebuild)
{
    s.requestState = 0;
    s.unreachable = true;
    rebuild = true;
}

// One step of the page request; rebuild is set when the picture must change.
void requestStep(GameContext& ctx, RankingState& s, bool& rebuild)
{
    discoverService(ctx);
    if (ctx.serviceHost.empty()) {
        unreached(s, rebuild);
        return;
    }
    fetchServerMessage(ctx);
    s.status.clear();
    if (s.requestState == 1) {
        if (openServiceConnection(ctx, ctx.tcpClient, s.answer) &&
            sendServiceRequest(ctx, ctx.tcpClient, rankingBody(s.page * kRowsPerPage + 1, s.normal))) {
            s.requestState = 2;
            s.unreachable = false;
            return;
        }
        unreached(s, rebuild);
        return;
    }
    if (ctx.tcpClient.isOpen()) {
        receiveServiceAnswer(ctx.tcpClient, s.answer);
        return;
    }
    if (!decodeRanking(ctx.tcpClient, s.answer, s.status)) {
        s.status.clear();
        unreached(s, rebuild);
        return;
    }
    s.requestState = 0;
    rebuild = true;
}

// The new-request state shared by the mode switch and the page keys.
void askAgain(RankingState& s, bool& rebuild)
{
    s.requestState = 1;
    s.status.clear();
    rebuild = true;
}

} // namespace

RankingState& rankingState()
{
    static RankingState state;
    return state;
}

bool readRankingTable(const std::string& text, RankingTable& table)
{
    if (text.size() < 9)
        return false;
    table.total = Strings::parseHex32(text.substr(0, kHexDigits));
    const std::string rest = text.substr(kHexDigits);
    if (table.total == 0)
        return false;
    const char count = rest[0];
    int n = 0;
    if (count >= '1' && count <= '9')
        n = count - '0';
    else if (count == 'A' || count == 'a')
        n = 10;
    else
        return false;
    if (rest.size() <= size_t(8 * n + 4))
        return false;
    table.rows = n;
    size_t at = 0;
    for (std::string& column : table.columns) {
        column.clear();
        ++at;  // the row count, then each column's line feed
        for (int row = 0; row < n; ++row) {
            if (at + kHexDigits > rest.size())
                return false;
            column += std::to_string(Strings::parseHex32(rest.substr(at, kHexDigits))) + "\n";
            at += kHexDigits;
        }
        if (at >= rest.size() || rest[at] != '\n')
            return false;
    }
    table.nicknames = rest.substr(at + 1);
    for (char& c : table.nicknames) {
        if (c == '\xa7')
            c = '\n';
    }
    return true;
}

bool rankingScreen(GameContext& ctx, bool draw, bool first)
{
    if (draw) {
        drawRanking(ctx);
        return false;
    }
    RankingState& s = rankingState();
    if (first) {
        buildRankingHeader(ctx);
        if (s.noTable)
            s.requestState = 1;
    }
    bool rebuild = false;
    if (searching(s)) {
        if (keyPressed(ctx, GameKey::Back)) {
            ctx.tcpClient.close();
            return true;
        }
    } else {
        const bool confirm = keyPressed(ctx, GameKey::Confirm);
        const bool start = keyPressed(ctx, GameKey::Start);
        const bool left = keyPressed(ctx, GameKey::Left);
        const bool right = keyPressed(ctx, GameKey::Right);
        if (keyPressed(ctx, GameKey::Back)) {
            ctx.tcpClient.close();
            return true;
        }
        if (confirm) {
            s.normal = !s.normal;
            s.total = 0;
            s.page = 0;
            askAgain(s, rebuild);
        }
        if (left && s.page > 0) {
            --s.page;
            askAgain(s, rebuild);
        } else if (right && (s.page + 1) * kRowsPerPage < s.total) {
            ++s.page;
            askAgain(s, rebuild);
        }
        // The same page again; the old picture stays until the answer is in.
        if (start)
            s.requestState = 1;
    }
    if (searching(s))
        requestStep(ctx, s, rebuild);
    if (rebuild || first)
        rebuildRankingTextures(ctx);
    return false;
}

bool drawRankingScreen(GameContext& ctx, bool draw) { return rankingScreen(ctx, draw, false); }

bool requestRanking(GameContext& ctx, bool start, std::string& status, bool normal, uint32_t from)
{
    discoverService(ctx);
    if (ctx.serviceHost.empty())
        return false;
    fetchServerMessage(ctx);
    std::string& answer = rankingState().answer;
    if (start) {
        return openServiceConnection(ctx, ctx.tcpClient, answer) &&
               sendServiceRequest(ctx, ctx.tcpClient, rankingBody(from, normal));
    }
    if (ctx.tcpClient.isOpen()) {
        receiveServiceAnswer(ctx.tcpClient, answer);
        return true;
    }
    status.clear();
    if (!decodeRanking(ctx.tcpClient, answer, status))
        status.clear();
    return false;
}

} // namespace Game

// web_service.cpp -- the web service as every online screen sees it: host
// discovery, the server message, request heads, answer framing and the
// polled receive of an exchange.
#include "game/web_service.h"

#include "engine/core/app.h"
#include "engine/core/strings.h"
#include "engine/data/cipher.h"
#include "engine/data/http_client.h"
#include "engine/data/tcp_client.h"
#include "game/context.h"
#include "game/game_key.h"
#include "game/save_file.h"
#include "game/texts.h"

#include <cstdlib>
#include <cstring>

namespace Game {

namespace {

constexpr uint32_t kDiscoveryTimeoutMs = 3000;
constexpr uint32_t kMessageTimeoutMs = 1000;

void exchangeChars(std::string& text, const char from[3], const char to[3])
{
    for (char& c : text) {
        for (int i = 0; i < 3; ++i) {
            if (c == from[i]) {
                c = to[i];
                break;
            }
        }
    }
}

// The code the server message is asked in: the two letters of the language,
// or none.
std::string messageLanguage(const GameContext& ctx)
{
    const char* language = ctx.gameState.language;
    return strnlen(language, sizeof ctx.gameState.language) == 2 ? std::string(language, 2) : std::string();
}

// The body of a whole answer of status 200 to a plain GET of url, which
// waits at most timeoutMs; false for anything less.
bool fetchPage(const std::string& url, uint32_t timeoutMs, std::string& body)
{
    std::string response;
    const bool ended = HttpClient::request(url, response, "", "", timeoutMs);
    int status = 0;
    return HttpClient::readResponse(response, ended, status, body) && status == 200;
}

// A host text that would break the request line it is written into.
bool breaksHeader(const std::string& host)
{
    return host.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

} // namespace

void toUrlSafe(std::string& text) { exchangeChars(text, "/=+", "-_."); }

void fromUrlSafe(std::string& text) { exchangeChars(text, "-_.", "/=+"); }

std::string defaultHostName()
{
    const char* setting = std::getenv("TMELQUIST_SERVICE_HOST");
    if (setting != nullptr && *setting != '\0')
        return setting;
    return "localhost";
}

const std::string& serviceHost(const GameContext& ctx) { return ctx.serviceHost; }

std::string hostName(const GameContext& ctx, bool useService)
{
    return useService ? ctx.serviceHost : defaultHostName();
}

void discoverService(GameContext& ctx)
{
    if (!ctx.serviceHost.empty())
        return;
    std::string response;
    if (!fetchPage(defaultHostName() + "/server.php", kDiscoveryTimeoutMs, response))
        return;
    const std::string open = "<server>";
    size_t start = response.find(open);
    if (start == std::string::npos)
        return;
    std::string rest = response.substr(start + open.size());
    size_t end = rest.find("</server>");
    if (end == std::string::npos)
        return;
    rest.resize(end);
    // The host goes into every request head: a line break there would let the
    // answer write headers of its own.
    if (breaksHeader(rest))
        return;
    ctx.serviceHost = rest;
}

bool serverMessageStale(const GameContext& ctx)
{
    return !ctx.serverMessage.empty() && ctx.serverMessageLanguage != messageLanguage(ctx);
}

void fetchServerMessage(GameContext& ctx)
{
    if (ctx.serviceHost.empty() || (!ctx.serverMessage.empty() && !serverMessageStale(ctx)))
        return;  // no service, or the message is held in the game's language
    ctx.serverMessage.clear();
    ctx.serverMessageLanguage = messageLanguage(ctx);
    std::string url = ctx.serviceHost + "/?do=tmService&mode=msg";
    if (!ctx.serverMessageLanguage.empty())
        url += "&lng=" + ctx.serverMessageLanguage;
    std::string response;
    if (!fetchPage(url, kMessageTimeoutMs, response) || !parseServiceResponse(response, ctx.serverMessage))
        return;
    fromUrlSafe(ctx.serverMessage);
    Strings::base64DecodeInPlace(ctx.serverMessage);  // emptied when it fails
}

void buildRequestHead(const GameContext& ctx, std::string& body, const std::string& path, bool get,
                      bool useService)
{
    std::string head = get ? "GET" : "POST";
    head += " /" + path + " HTTP/1.1\r\nConnection: close\r\nHost: " + hostName(ctx, useService);
    head += "\r\nContent-type: application/x-www-form-urlencoded\r\nContent-Length: ";
    head += std::to_string(body.size()) + "\r\n\r\n";
    body.insert(0, head);
}

void buildPostRequest(const GameContext& ctx, std::string& body, const std::string& path)
{
    buildRequestHead(ctx, body, path, false, true);
}

void buildPostRequestRoot(const GameContext& ctx, std::string& body) { buildPostRequest(ctx, body, ""); }

std::string requestKey(const GameContext& ctx)
{
    const GameState& state = ctx.gameState;
    std::string key = std::string("[") + kServiceVersion + "\n" +
                      std::string(state.nickname, strnlen(state.nickname, sizeof state.nickname)) + "=" +
                      password() + "]";
    if (!Cipher::encryptInPlace(key, gameKey()) || !Strings::base64EncodeInPlace(key))
        return std::string();
    toUrlSafe(key);
    return key;
}

bool checkRequestSpacing(GameContext& ctx)
{
    const uint32_t last = ctx.gameState.lastRequestTime;
    const uint32_t now = ctx.statistics.runningSeconds;
    ctx.gameState.lastRequestTime = now;
    if (last == 0 || last + 10 < now)
        return true;
    App::infoBox(text(ctx, "net.title"), text(ctx, "net.stress"));
    return false;
}

bool parseServiceResponse(std::string& answer, std::string& status)
{
    if (answer.size() <= 6)
        return false;
    size_t open = answer.find("-=[");
    size_t close = answer.rfind("]=-");
    if (open == std::string::npos || close == std::string::npos || open >= close)
        return false;
    std::string framed = answer.substr(open + 3, close - open - 3);
    if (framed.empty())
        return false;
    size_t colon = framed.find(':');
    if (colon == std::string::npos) {
        status = framed;
        answer.clear();
        return true;
    }
    status = framed.substr(0, colon);
    answer = framed.substr(colon + 1);
    fromUrlSafe(answer);
    if (!Strings::base64DecodeInPlace(answer))
        return false;
    if (!Cipher::decryptInPlace(answer, gameKey()))
        return false;
    return !status.empty();
}

bool openServiceConnection(const GameContext& ctx, TcpClient& client, std::string& answer)
{
    answer.clear();
    client.close();
    return client.connect(ctx.serviceHost.c_str());
}

bool sendServiceRequest(const GameContext& ctx, TcpClient& client, std::string body)
{
    buildPostRequest(ctx, body, "");
    return client.send(body);
}

void receiveServiceAnswer(TcpClient& client, std::string& answer)
{
    std::string chunk;
    if (!client.receive(&chunk))
        return;
    if (answer.size() <= kMaxAnswerBytes)
        answer += chunk;
    else
        client.close();
}

bool readExchangeAnswer(const TcpClient& client, std::string& answer, std::string& status, int& httpStatus)
{
    // A body that nothing else delimits ends only where the server ended the
    // connection in order; past the limit, on Back or on a reset it did not.
    std::string body;
    if (answer.size() > kMaxAnswerBytes ||
        !HttpClient::readResponse(answer, client.peerEnded(), httpStatus, body))
        return false;
    answer = body;
    return parseServiceResponse(answer, status);
}

} // namespace Game

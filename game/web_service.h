// web_service.h -- what the online screens share when they talk to the game's
// web service: finding its host, the server message, the request head and key,
// the URL-safe base64, the framing of answers and the spacing of requests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct GameContext;
class TcpClient;

namespace Game {

// The version sent inside the request key and named by the version error.
inline constexpr const char* kServiceVersion = "2.82";
// An answer buffer takes no further chunk once it holds more than this.
constexpr size_t kMaxAnswerBytes = 9999;

// Standard base64 made safe for a form body: '/' -> '-', '=' -> '_', '+' -> '.'.
void toUrlSafe(std::string& text);
// The reverse: '-' -> '/', '_' -> '=', '.' -> '+'.
void fromUrlSafe(std::string& text);

// The host that names the service host: TMELQUIST_SERVICE_HOST when set and
// not empty, else "localhost". "host" or "host:port".
std::string defaultHostName();
// The service host found by discovery (empty until found).
const std::string& serviceHost(const GameContext& ctx);
// The service host when useService is set, else the default host.
std::string hostName(const GameContext& ctx, bool useService);

// Asks the default host for "/server.php" (blocking, up to 3 s) when no service
// host is known yet; the host is the text between "<server>" and "</server>"
// in the body of a whole answer of status 200.
void discoverService(GameContext& ctx);
// Fetches the server message (blocking, up to 1 s) when the service host is
// known and no message is held yet, or the one held was asked in another
// language than the game speaks now; a failed fetch then leaves none. Only a
// whole answer of status 200 brings a message.
void fetchServerMessage(GameContext& ctx);
// Whether a message is held that was asked in another language than the
// game speaks now (the player chose another, or a download brought one).
bool serverMessageStale(const GameContext& ctx);

// Puts the POST head for the service host in front of body.
void buildPostRequest(const GameContext& ctx, std::string& body, const std::string& path);
// buildPostRequest with the empty path.
void buildPostRequestRoot(const GameContext& ctx, std::string& body);
// The head of buildPostRequest, with "GET" when get is set and the default
// host in the "Host: " line when useService is unset.
void buildRequestHead(const GameContext& ctx, std::string& body, const std::string& path, bool get,
                      bool useService);

// The enciphered, URL-safe "[version\nnickname=password]"; empty when it
// cannot be made.
std::string requestKey(const GameContext& ctx);

// Takes a raw HTTP answer apart: the text between the first "-=[" and the last
// "]=-" gives the status (before the first ':') and the payload (after it,
// URL-safe base64 of cipher text), which answer then holds deciphered. False
// for an answer that is not framed so or whose payload does not decode.
bool parseServiceResponse(std::string& answer, std::string& status);

// True when an upload or download may go now: never before, or more than 10
// running seconds after the last attempt. Every attempt restarts the wait; a
// refused one shows the "net.stress" box.
bool checkRequestSpacing(GameContext& ctx);

// First step of an exchange: empties the answer buffer and connects the
// client to the service host afresh. False when the connect fails.
bool openServiceConnection(const GameContext& ctx, TcpClient& client, std::string& answer);
// Head in front of body, then one send. False when the send fails.
bool sendServiceRequest(const GameContext& ctx, TcpClient& client, std::string body);
// One receive of a running exchange: the chunk joins the answer while it holds
// at most kMaxAnswerBytes; a chunk past that closes the connection instead.
void receiveServiceAnswer(TcpClient& client, std::string& answer);
// What an exchange collected until client closed, read as the service's
// answer: true only for a whole HTTP answer (HttpClient::readResponse) of at
// most kMaxAnswerBytes whose body parses (parseServiceResponse); answer then
// holds the payload, status the word and httpStatus the HTTP status. Only the
// service's orderly end (client.peerEnded()) ends a body that nothing else
// delimits. Anything less -- nothing, a cut or unframed answer, one past the
// limit, one a reset or our own hang-up cut -- is no answer of the service.
bool readExchangeAnswer(const TcpClient& client, std::string& answer, std::string& status, int& httpStatus);

} // namespace Game

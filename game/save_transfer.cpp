// save_transfer.cpp -- the upload and download exchanges of the player's save,
// one step per frame, and what each answer does to the local save.
#include "game/save_transfer.h"

#include "engine/core/app.h"
#include "engine/core/strings.h"
#include "engine/data/cipher.h"
#include "engine/data/tcp_client.h"
#include "game/context.h"
#include "game/game_key.h"
#include "game/save_file.h"
#include "game/save_record.h"
#include "game/texts.h"
#include "game/web_service.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Game {

namespace {

// The answers of the two exchanges, kept for the run.
std::string& uploadAnswer()
{
    static std::string answer;
    return answer;
}

std::string& downloadAnswer()
{
    static std::string answer;
    return answer;
}

// Payload sizes the service answers with: a date between two spare bytes each side.
constexpr size_t kDatePayloadBytes = 18;
constexpr size_t kDateOffset = 2;
constexpr size_t kDateBytes = 14;

void box(GameContext& ctx, const char* captionKey, const std::string& text)
{
    App::infoBox(Game::text(ctx, captionKey), text);
}

std::string hex8(uint32_t value)
{
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", value);
    return digits;
}

std::string hexList(const uint32_t* values, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i)
            text += ',';
        text += hex8(values[i]);
    }
    return text;
}

std::string flagList(const uint8_t* flags, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(i ? "," : "") + (flags[i] ? '1' : '0');
    return text;
}

std::string fieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// The version message: the service wants a newer game.
std::string versionMessage(GameContext& ctx, const std::string& detail)
{
    return text(ctx, "net.versionError.start") + detail + text(ctx, "net.versionError.middle") +
           kServiceVersion + text(ctx, "net.versionError.end");
}

bool isOneOf(const std::string& status, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return status == w; });
}

void setSaveDate(GameContext& ctx, const std::string& payload)
{
    std::memcpy(ctx.gameState.saveDate, payload.data() + kDateOffset, kDateBytes);
}

// First step shared by both exchanges; false when it ends there.
bool beginStep(GameContext& ctx, bool first)
{
    discoverService(ctx);
    if (ctx.serviceHost.empty())
        return false;
    if (first && !checkRequestSpacing(ctx))
        return false;
    fetchServerMessage(ctx);
    return true;
}

// The service's word in a closed exchange's answer; false when no whole,
// framed answer came. The word counts under any HTTP status: the service
// refuses with its word under an error status.
bool serviceWord(const GameContext& ctx, std::string& answer, std::string& status)
{
    int httpStatus = 0;
    return readExchangeAnswer(ctx.tcpClient, answer, status, httpStatus);
}

void uploadAnswered(GameContext& ctx, std::string& answer)
{
    std::string status;
    const char* caption = "netSet.title";
    if (!serviceWord(ctx, answer, status)) {
        box(ctx, caption, text(ctx, "netSet.noService"));
    } else if (isOneOf(status, {"dataError", "keyError", "userError", "idError", "setError", "userCGU",
                                "userSuspended"})) {
        box(ctx, caption, text(ctx, "net." + status));
    } else if (status == "versionError") {
        box(ctx, caption, versionMessage(ctx, answer));
    } else if (status == "ok" && answer.size() == kDatePayloadBytes) {
        setSaveDate(ctx, answer);
        ctx.gameState.saveId += 1;
        writeSave(ctx);
        box(ctx, caption, text(ctx, "netSet.ok"));
    } else {
        box(ctx, caption, text(ctx, "netSet.noService"));
    }
}

// The downloaded save is installed in the context already; what "save.bin"
// could take of it is not read back, so a file that cannot be written (or
// holds a damaged save kept as it is) never decides what the game runs on.
void downloadSucceeded(GameContext& ctx)
{
    // The downloaded save may speak another language: the next lookup
    // reads the table of the save's own, and the server message is asked
    // for again in it.
    ctx.texts.clear();
    if (serverMessageStale(ctx))
        fetchServerMessage(ctx);
    // The start-up runs again in the downloaded save's theme: its pack is
    // opened now, so that everything the preload reads comes from it.
    loadThemeResource(ctx, "", true);
    ctx.screen = GameScreen::PreloadStart;
    box(ctx, "netGet.title", text(ctx, "netGet.ok"));
}

// What a download does when the service holds nothing for the nickname: keep
// the local save, or start a fresh one when the local save holds no progress.
enum class NothingStored { KeepLocalSave, FreshWithoutProgress };

// Nothing stored online for the nickname. No progress is ever dropped for
// it: the save stays as it is, not saved online (a date of another time or
// nickname goes), but numbered so that it may be uploaded. Only a save
// without progress may start afresh under the nickname, in the language and
// with the pad the player has set.
void nothingStored(GameContext& ctx, const std::string& payload, NothingStored rule)
{
    GameState& s = ctx.gameState;
    if (rule == NothingStored::KeepLocalSave || saveHasProgress(ctx)) {
        std::memset(s.saveDate, 0, sizeof s.saveDate);
        s.saveId = std::max<uint32_t>(s.saveId, 1);
        box(ctx, "netGet.title", text(ctx, "netGet.empty"));
        return;
    }
    const GameState kept = s;
    resetSave(ctx);
    std::memcpy(s.nickname, kept.nickname, sizeof s.nickname);
    std::memcpy(s.language, kept.language, sizeof s.language);
    s.padSettings = kept.padSettings;
    s.identitySet = 1;
    s.saveId = 1;
    setSaveDate(ctx, payload);
    writeSave(ctx);
    downloadSucceeded(ctx);
}

void downloadAnswered(GameContext& ctx, std::string& answer, NothingStored nothingStoredRule)
{
    std::string status;
    const char* caption = "netGet.title";
    const bool parsed = serviceWord(ctx, answer, status);
    if (parsed && isOneOf(status, {"userError", "keyError", "userCGU", "userSuspended"})) {
        box(ctx, caption, text(ctx, "net." + status));
    } else if (parsed && status == "versionError") {
        box(ctx, caption, versionMessage(ctx, answer));
    } else if (parsed && status == "empty" && answer.size() == kDatePayloadBytes) {
        nothingStored(ctx, answer, nothingStoredRule);
    } else if (parsed && status == "ok" && answer.size() > kDatePayloadBytes) {
        std::string record = answer.substr(kDateOffset + kDateBytes, answer.size() - kDatePayloadBytes);
        fromUrlSafe(record);
        std::string decoded;
        if (!Strings::base64Decode(record, decoded) || !recordWouldLoad(decoded)) {
            box(ctx, caption, text(ctx, "netGet.noService"));
            return;
        }
        loadSave(ctx, decoded);
        setSaveDate(ctx, answer);
        writeSave(ctx);
        downloadSucceeded(ctx);
    } else {
        box(ctx, caption, text(ctx, "netGet.noService"));
    }
}

void menuDownloadAnswered(GameContext& ctx, std::string& answer)
{
    downloadAnswered(ctx, answer, NothingStored::KeepLocalSave);
}

void firstDownloadAnswered(GameContext& ctx, std::string& answer)
{
    downloadAnswered(ctx, answer, NothingStored::FreshWithoutProgress);
}

// A later step of either exchange: receive while the connection is open,
// then act on the whole answer and drop it. True while the exchange runs.
bool laterStep(GameContext& ctx, std::string& answer, void (*answered)(GameContext&, std::string&))
{
    if (ctx.tcpClient.isOpen()) {
        receiveServiceAnswer(ctx.tcpClient, answer);
        return true;
    }
    answered(ctx, answer);
    answer.clear();
    return false;
}

// One step of a download whose answer `answered` acts on.
bool download(GameContext& ctx, bool first, void (*answered)(GameContext&, std::string&))
{
    if (!beginStep(ctx, first))
        return false;
    std::string& answer = downloadAnswer();
    if (!first)
        return laterStep(ctx, answer, answered);
    if (!openServiceConnection(ctx, ctx.tcpClient, answer)) {
        box(ctx, "netGet.title", text(ctx, "net.connectError"));
        return false;
    }
    return sendServiceRequest(ctx, ctx.tcpClient, "do=tmService&mode=get&key=" + requestKey(ctx));
}

} // namespace

bool savedOnline(const GameContext& ctx)
{
    return ctx.gameState.saveId != 0 && ctx.gameState.saveDate[0] != '\0';
}

std::string uploadText(GameContext& ctx)
{
    const GameState& state = ctx.gameState;
    const GameStatistics& stats = ctx.statistics;
    std::string text = App::platform() == 2 ? "os=pc\n" : "os=psp\n";
    text += "nickname=" + fieldText(state.nickname, sizeof state.nickname) + "\n";
    text += "password=" + password() + "\n";
    text += "saveId=" + hex8(state.saveId) + "\n";
    text += "saveDate=";
    for (char c : state.saveDate) {
        if (c != '\0')
            text += c;
    }
    text += "\n";
    text += "scores=" + hex8(state.score) + "," + hex8(state.bestNormal) + "," + hex8(state.bestMini) + "\n";
    text += "times=" + hex8(stats.normalPlaySeconds) + "," + hex8(stats.miniPlaySeconds) + "," +
            hex8(stats.runningSeconds) + "\n";
    text += "games=" + hex8(stats.normalGames) + "," + hex8(stats.miniGames) + "\n";
    text += "combo=" + hex8(stats.bestCombo) + "\nquads=" + hex8(stats.quads) + "\nlines=" + hex8(stats.lines) +
            "\nclear=" + hex8(stats.fullClears) + "\n";
    text += "normalBlocks=" + hexList(stats.normalBlocks, 7) + "\n";
    text += "miniBlocks=" + hexList(stats.miniBlocks, 7) + "\n";
    text += "challenges=" + flagList(stats.challengeFlags, 12) + "\n";
    text += "features=" + flagList(stats.featureFlags, 4) + "\n";
    // The record travels as it will be once the service has taken it.
    std::string record;
    ctx.gameState.saveId += 1;
    serializeSave(ctx, record, true);
    ctx.gameState.saveId -= 1;
    text += "saveData=" + record + "\n";
    return text;
}

bool uploadSave(GameContext& ctx, bool first)
{
    if (!beginStep(ctx, first))
        return false;
    std::string& answer = uploadAnswer();
    if (!first)
        return laterStep(ctx, answer, uploadAnswered);
    if (!openServiceConnection(ctx, ctx.tcpClient, answer)) {
        box(ctx, "netSet.title", text(ctx, "net.connectError"));
        answer.clear();
        return false;
    }
    std::string data = uploadText(ctx);
    if (!Cipher::encryptInPlace(data, gameKey()) || !Strings::base64EncodeInPlace(data))
        return false;
    toUrlSafe(data);
    return sendServiceRequest(ctx, ctx.tcpClient,
                              "do=tmService&mode=set&key=" + requestKey(ctx) + "&data=" + data);
}

bool downloadSave(GameContext& ctx, bool first) { return download(ctx, first, menuDownloadAnswered); }

bool downloadFirstSave(GameContext& ctx, bool first) { return download(ctx, first, firstDownloadAnswered); }

void abandonDownload(GameContext& ctx)
{
    ctx.tcpClient.close();
    box(ctx, "netGet.title", text(ctx, "netGet.noService"));
}

} // namespace Game

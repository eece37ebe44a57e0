// game_side.h -- the game's half of the conversation for the service tests:
// request key, upload text, save record and POST head written out byte for
// byte, and the game's reading of the answer.
#pragma once
#include "engine/core/strings.h"
#include "engine/data/cipher.h"
#include "game/save_record.h"
#include "game/web_service.h"
#include "service/settings.h"
#include "service/wire.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace GameSide {

inline const std::string& key()
{
    static const std::string gameKey = ServiceConfig::gameKeyFromEnvironment();
    return gameKey;
}

// The record of a player, as the game holds it just before an upload.
struct Player {
    std::string nickname;
    std::string password;
    uint32_t saveId = 0; // the save number kept locally; the record carries one more
    uint32_t score = 0;
    uint32_t bestNormal = 0;
    uint32_t bestMini = 0;
    uint32_t bestCombo = 0;
};

// The record of a player who has played a while: default high-score tables,
// statistics that add up, and the scores above. Numbered saveId + 1, password filled.
inline SaveRecord record(const Player& player)
{
    SaveRecord record;
    std::memset(&record, 0, sizeof record);
    for (uint32_t i = 0; i < 10; ++i) {
        for (HighScoreEntry* entry : {&record.tables[i].normal, &record.tables[i].mini}) {
            std::strcpy(entry->name, "Brovak");
            entry->origin = 'E';
        }
        record.tables[i].normal.score = 20000 - 2000 * i;
        record.tables[i].mini.score = 10000 - 1000 * i;
    }
    GameStatistics& stats = record.statistics;
    stats.normalPlaySeconds = 20000;
    stats.miniPlaySeconds = 5000;
    stats.runningSeconds = 36000;
    stats.normalGames = 30;
    stats.miniGames = 5;
    stats.bestCombo = player.bestCombo;
    stats.lines = 1234;
    GameState& state = record.state;
    std::strncpy(state.nickname, player.nickname.c_str(), 31);
    std::strncpy(state.password, player.password.c_str(), 31);
    std::memcpy(state.stateTag, kStateTag, sizeof kStateTag);
    state.saveId = player.saveId + 1;
    state.score = player.score;
    state.bestNormal = player.bestNormal;
    state.bestMini = player.bestMini;
    state.normalMode = 1;
    state.gameSeconds = 600;
    state.gameLines = 200;
    state.gameBestCombo = player.bestCombo;
    return record;
}

inline std::string bytesOf(const SaveRecord& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// The plain 1,584-byte record, password field filled, numbered saveId + 1.
inline std::string recordBytes(const Player& player) { return bytesOf(record(player)); }

// Enciphered under the game key, base64, then '/' '=' '+' as '-' '_' '.'.
inline std::string urlSafeSealed(const std::string& plain)
{
    std::string text = plain;
    if (!Cipher::encryptInPlace(text, key()) || !Strings::base64EncodeInPlace(text))
        return "";
    Game::toUrlSafe(text);
    return text;
}

inline std::string requestKey(const std::string& nickname, const std::string& password,
                              const std::string& version = "2.82")
{
    return urlSafeSealed("[" + version + "\n" + nickname + "=" + password + "]");
}

inline std::string hex8(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// The seventeen lines of an upload; record is the plain record that goes into saveData.
inline std::string uploadText(const Player& player, const std::string& record)
{
    std::string h0 = hex8(0);
    return "os=pc\nnickname=" + player.nickname + "\npassword=" + player.password + "\nsaveId=" +
           hex8(player.saveId) + "\nsaveDate=\nscores=" + hex8(player.score) + "," + hex8(player.bestNormal) + "," +
           hex8(player.bestMini) + "\ntimes=" + h0 + "," + h0 + "," + h0 + "\ngames=" + h0 + "," + h0 +
           "\ncombo=" + hex8(player.bestCombo) + "\nquads=" + h0 + "\nlines=" + hex8(1234) + "\nclear=" + h0 +
           "\nnormalBlocks=" + h0 + "," + h0 + "," + h0 + "," + h0 + "," + h0 + "," + h0 + "," + h0 +
           "\nminiBlocks=" + h0 + "," + h0 + "," + h0 + "," + h0 + "," + h0 + "," + h0 + "," + h0 +
           "\nchallenges=0,0,0,0,0,0,0,0,0,0,0,0\nfeatures=0,0,0,0\nsaveData=" + urlSafeSealed(record) + "\n";
}

// The upload of this record, with the lines of player.
inline std::string uploadBody(const Player& player, const SaveRecord& record)
{
    return "do=tmService&mode=set&key=" + requestKey(player.nickname, player.password) +
           "&data=" + urlSafeSealed(uploadText(player, bytesOf(record)));
}

inline std::string uploadBody(const Player& player) { return uploadBody(player, record(player)); }

inline std::string downloadBody(const std::string& nickname, const std::string& password)
{
    return "do=tmService&mode=get&key=" + requestKey(nickname, password);
}

// The head the game writes in front of a form body.
inline std::string post(const std::string& host, const std::string& body)
{
    return "POST / HTTP/1.1\r\nConnection: close\r\nHost: " + host +
           "\r\nContent-type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The game's own reading of a framed answer: status before the first ':',
// the payload after it decoded and deciphered. False when not well formed.
inline bool parseAnswer(const std::string& raw, std::string& status, std::string& payload)
{
    payload = raw;
    if (!Game::parseServiceResponse(payload, status)) {
        payload.clear();
        return false;
    }
    return true;
}

// URL-safe base64 text back to its bytes, as the game decodes the message and the ranking.
inline std::string fromUrlSafe(std::string text)
{
    Game::fromUrlSafe(text);
    std::string bytes;
    Strings::base64Decode(text, bytes);
    return bytes;
}

// The status of an answer as the game reads it, or "(unparsed)".
inline std::string statusIn(const std::string& raw)
{
    std::string status, payload;
    return parseAnswer(raw, status, payload) ? status : "(unparsed)";
}

} // namespace GameSide

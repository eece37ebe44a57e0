// online_fixture.h -- a game context, its "save.bin" in a folder of the test,
// talking to a loopback stand-in of the web service that names itself as the
// service host, answers the message (in French when asked so, else in
// English), and answers the set, get and rank requests as the test tells it.
#pragma once
#include "engine/core/app.h"
#include "engine/core/raw_input.h"
#include "engine/core/strings.h"
#include "engine/data/cipher.h"
#include "engine/platform/fake/dialogs.h"
#include "exchange_steps.h"
#include "game/context.h"
#include "game/game_key.h"
#include "game/keys.h"
#include "game/save_file.h"
#include "game/screen_machine.h"
#include "game/texts.h"
#include "game/web_service.h"
#include "pack_files.h"
#include "service_server.h"
#include "tests/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>

namespace GameTest {

// The URL-safe base64 of data enciphered under the game key, as the service sends payloads.
inline std::string servicePayload(const std::string& plain)
{
    std::string text = plain;
    EXPECT_TRUE(Cipher::encryptInPlace(text, Game::gameKey()));
    EXPECT_TRUE(Strings::base64EncodeInPlace(text));
    Game::toUrlSafe(text);
    return text;
}

// The URL-safe base64 of plain text, as the message and the ranking come.
inline std::string servicePlain(const std::string& plain)
{
    std::string text = plain;
    EXPECT_TRUE(Strings::base64EncodeInPlace(text));
    Game::toUrlSafe(text);
    return text;
}

// The framed text of an answer, inside a raw HTTP answer.
inline std::string framed(const std::string& inner) { return ServiceServer::http("-=[" + inner + "]=-"); }

// The value of one form field of a request body; empty when absent.
inline std::string formField(const std::string& request, const std::string& name)
{
    const std::string body = request.substr(request.find("\r\n\r\n") + 4);
    size_t at = ("&" + body).find("&" + name + "=");
    if (at == std::string::npos)
        return "";
    at += name.size() + 1;
    size_t end = body.find('&', at);
    return body.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Deciphers a URL-safe, enciphered field as the service would.
inline std::string decipherField(std::string text)
{
    Game::fromUrlSafe(text);
    EXPECT_TRUE(Strings::base64DecodeInPlace(text));
    EXPECT_TRUE(Cipher::decryptInPlace(text, Game::gameKey()));
    return text;
}

// Runs one frame of the game (`run`) with these keyboard keys pressed as it
// begins, on a fresh answer cache, and released after it.
template <typename Run>
void frameWithKeys(GameContext& ctx, std::initializer_list<GameKey> keys, Run run)
{
    for (GameKey k : keys)
        Input::setKey(ctx.keyCodes[valueOf(k)], true);
    Game::queryKey(ctx, GameKey::Back, true, true);
    run();
    for (GameKey k : keys)
        Input::setKey(ctx.keyCodes[valueOf(k)], false);
}

class OnlineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A download's start-up without a theme pack quits the game: no test
        // starts with the quit flag another left.
        App::clearQuit();
        Platform::scriptDialogs(true);
        Game::setSaveFolder(saveDir.file(""));
        ctx = std::make_unique<GameContext>();
        Game::setFixedKeys(*ctx);
        setenv("TMELQUIST_SERVICE_HOST", service.address().c_str(), 1);
    }
    void TearDown() override
    {
        App::clearQuit();
        unsetenv("TMELQUIST_SERVICE_HOST");
        Game::setPackFolder("");
        Game::setSaveFolder("");
        Platform::scriptDialogs(false);
    }

    // The game speaks language ("fr" or "en") with the texts of the built
    // common pack, in theme 1 (which a download's start-up again opens).
    void speak(const char* language)
    {
        if (!TempDir::exists(packs.file("pack00.bin"))) {
            ASSERT_TRUE(copyBuiltPack(packs, 0));
            ASSERT_TRUE(copyBuiltPack(packs, 1));
        }
        Game::setPackFolder(packs.file(""));
        std::strcpy(ctx->gameState.language, language);
        ctx->texts.clear();
    }
    // The text of key in language, as a game speaking it reads it.
    std::string textIn(const char* language, const std::string& key)
    {
        GameContext reader;
        std::strcpy(reader.gameState.language, language);
        return Game::text(reader, key);
    }
    // One frame of the screen machine (without its drawing) with these keys
    // pressed as it begins and released after it; the screen it leaves.
    GameScreen step(std::initializer_list<GameKey> keys = {})
    {
        frameWithKeys(*ctx, keys, [&] { Game::advanceFrame(*ctx); });
        return ctx->screen;
    }

    // What the service answers to a request of this mode ("set", "get", "rank").
    void answer(const std::string& mode, const std::string& rawHttp)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        (mode == "set" ? set_ : mode == "get" ? get_ : rank_) = rawHttp;
    }
    // Requests of one mode, in order.
    std::vector<std::string> requestsOf(const std::string& mode)
    {
        std::vector<std::string> out;
        for (const std::string& r : service.requests()) {
            if (formField(r, "mode") == mode)
                out.push_back(r);
        }
        return out;
    }
    // The head the game writes in front of a body of n bytes.
    std::string head(size_t n)
    {
        return "POST / HTTP/1.1\r\nConnection: close\r\nHost: " + service.address() +
               "\r\nContent-type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(n) +
               "\r\n\r\n";
    }

    TempDir saveDir;  // "save.bin" of the test
    TempDir packs;    // the common pack, for a test that speaks a language
    WorkingFolder workingFolder{saveDir.file("")};  // no common pack: texts show their keys
    std::unique_ptr<GameContext> ctx;
    std::mutex mutex_;
    std::string set_, get_, rank_;
    ServiceServer service{[this](const std::string& request) { return reply(request); }};

private:
    Reply reply(const std::string& request)
    {
        if (request.rfind("GET /server.php ", 0) == 0)
            return Reply{ServiceServer::http("<server>" + service.address() + "</server>")};
        if (request.rfind("GET /?do=tmService&mode=msg&lng=fr ", 0) == 0)
            return Reply{framed(servicePlain("Bonjour"))};
        if (request.rfind("GET /?do=tmService&mode=msg", 0) == 0)
            return Reply{framed(servicePlain("Hello"))};
        std::lock_guard<std::mutex> lock(mutex_);
        const std::string mode = formField(request, "mode");
        return Reply{mode == "set" ? set_ : mode == "get" ? get_ : rank_};
    }
};

} // namespace GameTest

// identity.cpp -- the nickname and password dialogs, and on the first run the
// boxes that explain them and the offer to fetch a save kept online.
#include "game/identity.h"

#include "engine/core/app.h"
#include "engine/core/timer.h"
#include "game/context.h"
#include "game/keys.h"
#include "game/save_file.h"
#include "game/save_transfer.h"
#include "game/texts.h"

#include <algorithm>
#include <cstring>

namespace Game {

namespace {

constexpr uint32_t kMaxIdentityChars = 31;
// No frame runs while the first-run download is awaited: a service that
// neither answers nor closes must not hold the game for ever.
constexpr uint32_t kDownloadWaitMs = 30000;

void setNickname(GameContext& ctx, std::string name)
{
    name.resize(std::min<size_t>(name.size(), kMaxIdentityChars));
    std::memset(ctx.gameState.nickname, 0, sizeof ctx.gameState.nickname);
    std::memcpy(ctx.gameState.nickname, name.data(), name.size());
}

std::string nicknameOf(const GameState& state)
{
    return std::string(state.nickname, strnlen(state.nickname, sizeof state.nickname));
}

// Whether the player asks to stop waiting: the window's messages are taken
// in, since no frame runs, and Back is read afresh.
bool backPressed(GameContext& ctx)
{
    App::pumpMessages();
    queryKey(ctx, GameKey::Back, true, true);
    return keyPressed(ctx, GameKey::Back) || App::quitting();
}

// The download of a first run, awaited here until it ends, Back is pressed
// or the wait runs out; a service that never answered is said so.
void downloadNow(GameContext& ctx)
{
    ctx.gameState.lastRequestTime = 0;  // the spacing lets it go at once
    Timer wait;
    bool running = downloadFirstSave(ctx, true);
    while (running && !backPressed(ctx)) {
        if (wait.elapsedMs() > kDownloadWaitMs) {
            abandonDownload(ctx);
            return;
        }
        running = downloadFirstSave(ctx, false);
    }
}

} // namespace

void identityDialog(GameContext& ctx)
{
    GameState& state = ctx.gameState;
    const std::string previous = nicknameOf(state);
    const bool firstRun = state.identitySet == 0;
    if (firstRun) {
        App::infoBox(text(ctx, "newSave"), text(ctx, "newSave.nick"));
        setNickname(ctx, text(ctx, "defName"));
    }
    std::string nickname = App::inputDialog(kMaxIdentityChars, nicknameOf(state), text(ctx, "newSave.nick.title"));
    if (nickname.empty())
        return;
    setNickname(ctx, nickname);
    // The date of the save kept online is the previous nickname's: under
    // this one nothing is saved online yet. The save keeps its number, by
    // which the service orders a nickname's uploads.
    if (nicknameOf(state) != previous)
        std::memset(state.saveDate, 0, sizeof state.saveDate);

    if (firstRun)
        App::infoBox(text(ctx, "newSave"), text(ctx, "newSave.pwd"));
    std::string pwd = App::passwordDialog(kMaxIdentityChars, text(ctx, "newSave.pwd.title"));
    if (!pwd.empty()) {
        pwd.resize(std::min<size_t>(pwd.size(), kMaxIdentityChars));
        passwordVault(pwd, false);
        const char* offer = App::platform() == 2 ? "newSave.get.win32" : "newSave.get.psp";
        if (firstRun && App::messageBox(text(ctx, "newSave"), text(ctx, offer), true))
            downloadNow(ctx);
    }
    ctx.gameState.identitySet = 1;
}

} // namespace Game

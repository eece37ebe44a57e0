// callbacks.cpp -- the game's side of the run loop: start-up, one frame, the
// save at exit, and the pause when the window loses focus.
#include "game/callbacks.h"

#include "engine/core/joystick.h"
#include "engine/core/vector3d.h"
#include "engine/data/network.h"
#include "engine/graphics/light.h"
#include "engine/graphics/texture.h"
#include "engine/sound/sound.h"
#include "game/context.h"
#include "game/finish.h"
#include "game/keys.h"
#include "game/progress.h"
#include "game/save_file.h"
#include "game/screen_machine.h"

#include <cstdlib>
#include <ctime>

namespace Game {

int init(GameContext& ctx)
{
    Texture::setDefaultFilter(TextureFilterLinear);
    Light::setLightingEnabled(true);
    Light& light = Light::get(1);
    light.setAmbient(Math::Vector3D(1, 1, 1));
    light.setDiffuse(Math::Vector3D(1, 1, 1));
    light.setPosition(Math::Vector3D(0, 0, 10));
    light.setEnabled(true);

    ctx.screen = GameScreen::PreloadStart;
    ctx.playState = PlayState::Spawn;
    loadSaveFile(ctx);
    // Theme packs other than the first are a reward of play time.
    if (ctx.statistics.featureFlags[valueOf(Feature::Themes) - 1] == 0)
        ctx.gameState.themePack = 1;

    resetInput(ctx);
    std::srand(unsigned(std::time(nullptr)));
    // Without audio the sounds stay silent; without sockets the online
    // screens fail when they connect.
    Sound::initAudio();
    Network::instance().startup();
    ctx.frameTimer.reset();
    setFixedKeys(ctx);
    return 0;
}

void pauseOnDeactivate(GameContext& ctx, bool inactive)
{
    if (!inactive)
        return;
    if (ctx.screen == GameScreen::Playing) {
        finishAndSave(ctx);
        ctx.screen = GameScreen::MenuEnter;
        ctx.menuCursor = 3;
    } else {
        // A logo or game-over delay starts again on return.
        ctx.frameTimer.reset();
        ctx.screenTimer.reset();
    }
}

int initCallback()
{
    Joystick::scan(true);
    return init(context());
}

void frameCallback(int32_t deltaMs)
{
    GameContext& ctx = context();
    queryKey(ctx, GameKey::SoundCycle, true, true);
    ctx.joystick.tick(deltaMs);
    frame(ctx);
}

void exitCallback()
{
    GameContext& ctx = context();
    finishAndSave(ctx);
    // The last save of the run: a player not told yet learns now that this
    // run's progress is lost and where the save lies. The box only informs;
    // nothing is left to save, and answering it ends the program.
    tellSaveTrouble(ctx);
}

// A save that fails here is told on the first frame once the window is back
// (no frame runs while it is inactive): a box now would stand over whatever
// the player turned to, and take the focus the player just gave away.
void activationCallback(bool inactive)
{
    GameContext& ctx = context();
    if (inactive) {
        pauseOnDeactivate(ctx, true);
        // No frames run while inactive, and no play time is counted.
        ctx.frameTimer.pause();
    } else {
        ctx.frameTimer.resume();
    }
}

} // namespace Game

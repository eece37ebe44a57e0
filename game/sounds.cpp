// sounds.cpp -- sound effects follow the player's sound switch.
#include "game/sounds.h"

#include "game/context.h"

namespace Game {

bool playSound(GameContext& ctx, GameSound sound)
{
    const int32_t i = valueOf(sound);
    if (!ctx.soundsOn || i < 0 || i >= valueOf(GameSound::Music))
        return false;
    // A sound the common pack did not deliver stays silent.
    ctx.sounds[i].play();
    return true;
}

} // namespace Game

// preload.h -- the staged loading of the game's media, one step a frame, so
// that the preload screen can show progress; the first call of a run also
// checks the common pack and reads its font, achievement list, audio icons
// and sounds.
#pragma once
#include <cstdint>

struct GameContext;

namespace Game {

// The number of steps of a full preload (the last one uploads every texture).
constexpr int32_t kPreloadSteps = 19;

// With query, only returns the progress 0..100. Otherwise, with restart,
// starts again at step 0; then reads the common pack once per run, performs
// one step and returns the progress (100 when done). A fatal failure shows
// one box, sets the quit flag with the pack-error exit status and returns 0:
// a common pack that is missing, made for another version or damaged (any
// entry it lists that cannot be read, and an id, font or text table of
// either language that it lacks or lists empty; the entry goes to the log)
// names pack00.bin; theme 1 that fails in any way (missing, not a pack,
// another pack's id, an id or a picture that cannot be read, a picture that
// does not decode) names its file (themeOneFailed); any other failure shows
// "Preload error (S#n)." (for step 0 with the stage of the common load). The
// other entries of the common pack (achievement list, audio icons, music,
// sounds) the game goes without when the pack lacks them; the achievement
// list's key=value lines fill the achievement map, the first value of a key
// winning. A theme other than 1 that fails a step gives way to theme 1, and
// the preload starts again from step 0 in theme 1.
int32_t preload(GameContext& ctx, bool restart, bool query);

} // namespace Game

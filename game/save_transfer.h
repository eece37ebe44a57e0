// save_transfer.h -- keeping the player's save on the web service: the upload
// of the statistics and the enciphered record, and the download that replaces
// the local save with the stored one.
#pragma once
#include <string>

struct GameContext;

namespace Game {

// One step of the upload, called once a frame (first set on the first call).
// True while the upload runs; false once it has ended, whatever the outcome,
// or could not start. Shows the outcome in a box.
bool uploadSave(GameContext& ctx, bool first);
// The same for the download. Its success installs the stored save, writes
// "save.bin" and sends the game back to its start-up screen.
bool downloadSave(GameContext& ctx, bool first);

// The readable lines of an upload, before they are enciphered.
std::string uploadText(GameContext& ctx);

} // namespace Game

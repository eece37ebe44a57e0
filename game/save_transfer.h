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
// "save.bin", opens the save's theme pack and sends the game back to its
// start-up screen. When nothing is stored for the nickname, the local save
// is kept and the player told so; it is then not saved online, but may be
// uploaded.
bool downloadSave(GameContext& ctx, bool first);
// The download offered by the first-run dialog: the same, except that when
// nothing is stored and the local save holds no progress, a fresh save
// starts under the nickname (with the player's language and pad).
bool downloadFirstSave(GameContext& ctx, bool first);
// Ends a running download whose answer no longer is awaited: the connection
// closes and the player is told that the service did not answer.
void abandonDownload(GameContext& ctx);

// Whether the save is kept online under the nickname: it has been stored
// (a number) and the service's date of it is known. A download that finds
// nothing, or another nickname, leaves the number without a date.
bool savedOnline(const GameContext& ctx);

// The readable lines of an upload, before they are enciphered.
std::string uploadText(GameContext& ctx);

} // namespace Game

// save_file.h -- "save.bin": the saved record enciphered under the game key,
// its defaults, writing and loading (older layout included), and the
// player's online password kept enciphered in memory.
#pragma once
#include <string>

struct GameContext;

namespace Game {

// out = the enciphered record of the context (with urlSafe, in URL-safe
// base64: '-', '_' and '.' for '/', '=' and '+'); empty on any failure.
void serializeSave(GameContext& ctx, std::string& out, bool urlSafe);
// Serialises the record and writes "save.bin", as writeSaveData.
void writeSave(GameContext& ctx);
// Writes an already enciphered record to "save.bin"; nothing for empty data,
// nor while the file is held (see loadSave). The previous file is replaced
// only once the new one is complete, and a write that fails leaves it as it
// was. The first failure of the run puts its reason in "log.txt" (on the
// standard output when that cannot be written either, a full disk included);
// later writes keep trying.
void writeSaveData(const std::string& data);
// Tells the player, once per run, in the game's language, that progress
// cannot be saved and which file the save is: after a write of the run
// failed, or when a damaged save is held. A message box; nothing once told,
// or when there is nothing to tell.
void tellSaveTrouble(GameContext& ctx);
// Whether an enciphered record would load as the player's save: it deciphers
// and carries the tag of the current or of the older state block.
bool recordWouldLoad(const std::string& cipherText);
// Loads the record from buffer (enciphered), or from "save.bin" when buffer
// is empty; always leaves a usable record. An invalid record gives the
// defaults; when the file was the source it is kept as "save.bin.bad" (with a
// line in "log.txt", or on the standard output when that cannot be written)
// and the defaults are written in its place. A file that
// cannot be read for want of memory ends the run, and a damaged one that
// cannot be kept aside leaves the run on the defaults in memory (the log
// says why, and tellSaveTrouble the player): neither is ever written over.
// Ends by rebuilding the high-score tables.
void loadSave(GameContext& ctx, std::string& buffer);
// loadSave with an empty buffer: the load at start.
void loadSaveFile(GameContext& ctx);
// Installs the default record in the context (the password is not touched).
void resetSave(GameContext& ctx);
// Whether the save holds anything play leaves: a game, play time, a locked
// piece, a row, a feature or challenge, a score, a game to continue, an
// entry of the player's. The running time and the settings are no progress.
bool saveHasProgress(const GameContext& ctx);

// The player's password, kept enciphered for the run. clear empties it
// first; a password of 1 to 31 characters replaces it; any other leaves it.
// Returns the stored password (at most 31 characters, empty when none).
std::string passwordVault(const std::string& password, bool clear);
// passwordVault (password, no clear).
std::string storePassword(const std::string& password);
// The stored password: passwordVault ("", no clear).
std::string password();

// One line of diagnostics in "log.txt" beside the save; where it cannot be
// written whole (a read-only folder, or a full disk, where the file opens but
// takes nothing), on the standard output instead.
void logLine(const std::string& line);

// Full path of "save.bin": the program's folder unless another folder was set.
std::string saveFilePath();
// Keeps "save.bin" (and "log.txt") in folder (ending in '/') instead; empty
// restores the program's folder. What the run knew of saving (a held file, a
// failed write, the player told) starts again. For tools and tests that must
// not touch the real save.
void setSaveFolder(const std::string& folder);

} // namespace Game

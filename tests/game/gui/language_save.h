// language_save.h -- a save of the game's defaults with a language chosen,
// for tests that start the program as a player who has chosen one. Apart
// from the tests that use it: Xlib's names clash with the engine's.
#pragma once
#include <string>

namespace GameTest {

// Writes "save.bin" in folder (ending in '/'): the defaults, the language
// ("fr" or "en") chosen and the identity set, so that no first-run dialog
// comes. The packs in folder give the defaults' texts. False when it is not there.
bool writeLanguageSave(const std::string& folder, const char* language);

} // namespace GameTest

// latin1.h -- conversions between the engine's Latin-1 texts and the UTF-8
// that SDL and file names speak. Used inside the platform layer, and for the
// paths the engine shows (Files::shownPath).
#pragma once
#include <string>

namespace Platform {

// Every byte becomes one character; null gives the empty text.
std::string latin1ToUtf8(const char* text);
// Characters above U+00FF (and broken sequences) become '?'.
std::string utf8ToLatin1(const char* text);

} // namespace Platform

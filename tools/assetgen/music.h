// music.h -- the game's background music: an original, calm four-channel tune
// that loops seamlessly (the last bar leads back into the first).
#pragma once
#include "tools/assetgen/mod_writer.h"

namespace AssetGen {

// The song with its generated instruments: lead, bass, broken chords, drums.
ModSong makeThemeSong();

} // namespace AssetGen

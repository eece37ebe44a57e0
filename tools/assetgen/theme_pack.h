// theme_pack.h -- every entry of one theme pack, and the pictures of the
// common pack, written as PNG or JPEG through the engine's Image.
#pragma once
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/output.h"

#include <string>

class Font;

namespace AssetGen {

// Text of theme pack n's "id" entry, e.g. "pack03 v2.82\r\n".
std::string themeId(int n);

// Saves the canvas (format 0 PNG, 1 JPEG) into the list's folder and lists it.
bool addPicture(PackList& list, const std::string& entry, const std::string& fileName, const Canvas& canvas,
                int format);

// The 21 entries of theme pack n.
bool buildThemePack(PackList& list, int n, Font& font);

} // namespace AssetGen

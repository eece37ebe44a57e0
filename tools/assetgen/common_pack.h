// common_pack.h -- the entries of the common pack: id, font, achievement list,
// audio icons, music, the five effects and the two text tables.
#pragma once
#include "tools/assetgen/output.h"

#include <string>

namespace AssetGen {

// Text of the common pack's "id" entry.
std::string commonId();

// Text of the "achievList" entry: points and hidden flags of the twelve challenges.
std::string achievementList();

// Fills `list` (its folder must exist) with every common entry; fontFile and
// the two text tables under textFolder are listed where they are. False on failure.
bool buildCommonPack(PackList& list, const std::string& fontFile, const std::string& textFolder);

} // namespace AssetGen

// common_pack.cpp -- what pack00.bin holds besides the theme pictures.
#include "tools/assetgen/common_pack.h"

#include "tools/assetgen/mod_writer.h"
#include "tools/assetgen/music.h"
#include "tools/assetgen/sound_effects.h"
#include "tools/assetgen/wav_writer.h"

namespace AssetGen {

std::string commonId() { return "common v2.82\r\n"; }

std::string achievementList()
{
    // LF only, the last line ended too: the reader drops text after the last
    // line feed and keeps carriage returns in values.
    return "1.pts=20\n"
           "2.pts=50\n"
           "3.pts=100\n"
           "4.pts=5\n"
           "5.pts=15\n"
           "6.pts=10\n"
           "7.pts=40\n"
           "8.pts=100\n"
           "9.pts=5\n"
           "10.pts=30\n"
           "10.hidden=true\n"
           "11.pts=80\n"
           "12.pts=25\n"
           "12.hidden=true\n";
}

bool buildCommonPack(PackList& list, const std::string& fontFile, const std::string& textFolder)
{
    bool ok = list.add("id", "id.txt", commonId());
    list.addExisting("font", fontFile);
    ok = ok && list.add("achievList", "achievList.txt", achievementList());
    ok = ok && list.add("modMusic", "music.mod", encodeMod(makeThemeSong()));
    for (const SoundEffect& e : makeSoundEffects())
        ok = ok && list.add(e.entry, e.entry + ".wav", encodeWav(e.samples, kEffectRate));
    list.addExisting("local.fr", textFolder + "/local.fr");
    list.addExisting("local.en", textFolder + "/local.en");
    return ok;
}

} // namespace AssetGen

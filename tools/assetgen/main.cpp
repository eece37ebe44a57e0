// main.cpp -- the asset generator: writes every file of the game's packs into
// a folder, with one properties list per pack for the game's pack tool.
//   tm_assetgen <out folder> <font file> <text folder>
// gives <out>/common.properties and <out>/pack01.properties .. packNN.properties.
#include "engine/graphics/font.h"
#include "engine/graphics/image.h"
#include "tools/assetgen/common_pack.h"
#include "tools/assetgen/output.h"
#include "tools/assetgen/sprites.h"
#include "tools/assetgen/theme.h"
#include "tools/assetgen/theme_pack.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

bool makeFolder(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return !error;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <out folder> <font file> <text folder>\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    Font font;
    if (!font.loadFromFile(argv[2]) || !font.isLoaded()) {
        std::fprintf(stderr, "tm_assetgen: cannot load the font %s\n", argv[2]);
        return 1;
    }
    AssetGen::PackList common(out + "/common");
    if (!makeFolder(common.folder()) || !AssetGen::buildCommonPack(common, argv[2], argv[3]) ||
        !AssetGen::addPicture(common, "audioIcons", "audioIcons.png", AssetGen::makeAudioIcons(), ImageTypePng) ||
        !common.writeProperties(out + "/common.properties")) {
        std::fprintf(stderr, "tm_assetgen: cannot write the common pack's files\n");
        return 1;
    }
    for (int n = 1; n <= AssetGen::kThemeCount; ++n) {
        const std::string name = AssetGen::packName(n);
        AssetGen::PackList list(out + "/" + name);
        if (!makeFolder(list.folder()) || !AssetGen::buildThemePack(list, n, font) ||
            !list.writeProperties(out + "/" + name + ".properties")) {
            std::fprintf(stderr, "tm_assetgen: cannot write the files of %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}

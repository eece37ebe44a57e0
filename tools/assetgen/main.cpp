// main.cpp -- the asset generator: writes every file of the game's packs into
// a folder, with one properties list per pack for the game's pack tool.
//   tm_assetgen <out folder> <font file> <text folder>
#include "tools/assetgen/common_pack.h"
#include "tools/assetgen/output.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <out folder> <font file> <text folder>\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    std::error_code error;
    std::filesystem::create_directories(out + "/common", error);
    if (error) {
        std::fprintf(stderr, "tm_assetgen: cannot create %s/common\n", out.c_str());
        return 1;
    }
    AssetGen::PackList common(out + "/common");
    if (!AssetGen::buildCommonPack(common, argv[2], argv[3]) ||
        !common.writeProperties(out + "/common.properties")) {
        std::fprintf(stderr, "tm_assetgen: cannot write the common pack's files\n");
        return 1;
    }
    return 0;
}

// boxshot -- shows one of the game's message boxes as the game shows it, and
// cuts a box out of a virtual display's screen dump: scripts/screenshots uses
// both to picture the boxes in each language.
//   boxshot show LANGUAGE CAPTION-KEY TEXT-KEY [question]
//   boxshot grab SCREEN-DUMP OUT.png
#include "engine/core/app.h"
#include "engine/graphics/image.h"
#include "game/context.h"
#include "game/texts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Texts from pack00.bin in the working folder, as the game looks them up.
int show(const char* language, const char* captionKey, const char* textKey, bool question)
{
    auto ctx = std::make_unique<GameContext>();
    std::strncpy(ctx->gameState.language, language, 2);
    App::messageBox(Game::text(*ctx, captionKey), Game::text(*ctx, textKey), question);
    return 0;
}

uint32_t big32(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint32_t(uint8_t(s[at + 3]));
}

// The window-dump file that the virtual display keeps its screen in (32-bit
// pixels, blue first); what differs from the black root is cut out.
int grab(const char* dumpPath, const char* outPath)
{
    std::ifstream in(dumpPath, std::ios::binary);
    const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (dump.size() < 100 || big32(dump, 44) != 32) {
        std::fprintf(stderr, "boxshot: %s is no 32-bit screen dump\n", dumpPath);
        return 1;
    }
    const int w = int(big32(dump, 16)), h = int(big32(dump, 20)), stride = int(big32(dump, 48));
    const size_t pixels = big32(dump, 0) + size_t(big32(dump, 76)) * 12;
    if (dump.size() < pixels + size_t(stride) * size_t(h))
        return 1;
    auto at = [&](int x, int y) {
        const size_t p = pixels + size_t(y) * size_t(stride) + size_t(x) * 4;
        return uint32_t(uint8_t(dump[p + 2])) | uint32_t(uint8_t(dump[p + 1])) << 8 | uint32_t(uint8_t(dump[p])) << 16;
    };
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y) != 0) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    Image out;
    if (x1 < 0 || !out.create(x1 - x0 + 1, y1 - y0 + 1))
        return 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            out.pixels()[(y - y0) * out.width() + (x - x0)] = 0xFF000000u | at(x, y);
    return out.save(outPath, ImageTypePng) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "show") == 0)
        return show(argv[2], argv[3], argv[4], argc > 5 && std::strcmp(argv[5], "question") == 0);
    if (argc == 4 && std::strcmp(argv[1], "grab") == 0)
        return grab(argv[2], argv[3]);
    std::fprintf(stderr, "usage: boxshot show LANGUAGE CAPTION-KEY TEXT-KEY [question]\n"
                         "       boxshot grab SCREEN-DUMP OUT.png\n");
    return 2;
}

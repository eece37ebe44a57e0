// boxshot -- shows one of the game's message boxes as the game shows it, and
// cuts a box out of a virtual display's screen dump once it is drawn whole:
// scripts/screenshots uses both to picture the boxes in each language.
//   boxshot show LANGUAGE CAPTION-KEY TEXT-KEY [question]
//   boxshot grab SCREEN-DUMP OUT.png    (waits for one box, drawn whole)
//   boxshot cleared SCREEN-DUMP         (waits until no box is left)
// The waits give up, saying what they waited for, after two minutes.
#include "tools/boxshot/screen_dump.h"

#include "engine/core/app.h"
#include "engine/graphics/image.h"
#include "engine/platform/clock.h"
#include "game/context.h"
#include "game/texts.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

using BoxShot::Picture;

// How long a wait lasts before it gives up, and how often it looks again.
constexpr uint32_t kGuardMs = 120'000;
constexpr uint32_t kLookMs = 50;

// Texts from pack00.bin in the working folder, as the game looks them up.
int show(const char* language, const char* captionKey, const char* textKey, bool question)
{
    auto ctx = std::make_unique<GameContext>();
    std::strncpy(ctx->gameState.language, language, 2);
    App::messageBox(Game::text(*ctx, captionKey), Game::text(*ctx, textKey), question);
    return 0;
}

// Reads the box on the screen until done says it is the one waited for, or
// the guard passes (false, saying what was waited for).
bool waitForBox(const char* dumpPath, const char* what, const std::function<bool(const Picture& box)>& done,
                Picture& box)
{
    const int64_t start = Platform::counter();
    for (;;) {
        Picture screen;
        std::string error;
        if (!BoxShot::readScreenDump(dumpPath, screen, error)) {
            std::fprintf(stderr, "boxshot: %s\n", error.c_str());
            return false;
        }
        Picture now = BoxShot::cutBox(screen);
        if (done(now)) {
            box = std::move(now);
            return true;
        }
        if (Platform::counter() - start > int64_t(kGuardMs) * 1000) {
            std::fprintf(stderr, "boxshot: %s did not come within %u s\n", what, kGuardMs / 1000);
            return false;
        }
        Platform::sleepMs(kLookMs);
    }
}

// The box once it is drawn whole and two readings in a row agree.
int grab(const char* dumpPath, const char* outPath)
{
    BoxShot::BoxWatch watch;
    Picture box;
    if (!waitForBox(dumpPath, "a box drawn whole", [&](const Picture& now) { return watch.settled(now); }, box))
        return 1;
    Image out;
    if (!out.create(box.width, box.height))
        return 1;
    for (size_t i = 0; i < box.pixels.size(); ++i)
        out.pixels()[i] = 0xFF000000u | (box.pixels[i] & 0xFF00u) | (box.pixels[i] >> 16 & 0xFFu) |
                          (box.pixels[i] & 0xFFu) << 16;
    return out.save(outPath, ImageTypePng) ? 0 : 1;
}

// Waits until the screen shows nothing but its black root: the box before
// the next one has gone.
int cleared(const char* dumpPath)
{
    Picture box;
    return waitForBox(dumpPath, "an empty screen", [](const Picture& now) { return now.width == 0; }, box) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "show") == 0)
        return show(argv[2], argv[3], argv[4], argc > 5 && std::strcmp(argv[5], "question") == 0);
    if (argc == 4 && std::strcmp(argv[1], "grab") == 0)
        return grab(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "cleared") == 0)
        return cleared(argv[2]);
    std::fprintf(stderr, "usage: boxshot show LANGUAGE CAPTION-KEY TEXT-KEY [question]\n"
                         "       boxshot grab SCREEN-DUMP OUT.png\n"
                         "       boxshot cleared SCREEN-DUMP\n");
    return 2;
}

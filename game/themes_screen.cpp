// themes_screen.cpp -- finding the theme packs in the program's folder, the
// choice with Left and Right, and the previews flying from the strip at the
// bottom to the big tilted picture of the chosen theme in half a second.
#include "game/themes_screen.h"

#include "engine/core/app.h"
#include "engine/core/directory_lister.h"
#include "engine/core/timer.h"
#include "engine/graphics/texture.h"
#include "game/context.h"
#include "game/draw.h"
#include "game/keys.h"
#include "game/text_canvas.h"
#include "game/text_parts.h"
#include "game/texts.h"

#include <cctype>
#include <string>

namespace Game {
namespace {

constexpr int kMaxThemes = 10;
constexpr uint32_t kAnimationMs = 500;

// One animated value set of a preview: place in screen units, scale of
// 64 units, rotation in degrees.
struct Pose {
    int32_t x = 100, y = 100;
    float scale = 0, rotation = 0;
};

struct Preview {
    Texture texture;
    Pose start, current, target;
};

struct ThemesState {
    ThemesView view;
    Preview previews[kMaxThemes];
    Timer timer;
    bool rebuild = false;
};

ThemesState& state()
{
    static ThemesState s;
    return s;
}

// Pixels per screen unit of the pictures: finer on the desktop.
int pixelsPerUnit() { return App::platform() == 2 ? 2 : 1; }

std::string lowerCase(const char* name)
{
    std::string s(name);
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Whether pack n is among the themes found so far.
bool alreadyFound(const ThemesView& v, int n)
{
    for (int i = 0; i < v.count; ++i)
        if (v.packNumbers[i] == n)
            return true;
    return false;
}

void findThemes(GameContext& ctx, ThemesState& s)
{
    ThemesView& v = s.view;
    v = ThemesView{};
    const std::string previewKey = App::platform() == 2 ? "themesPreviews-win32" : "themesPreviews";
    DirectoryLister lister;
    if (lister.open(packFolder().c_str())) {
        while (v.count < kMaxThemes && lister.next()) {
            const std::string name = lowerCase(lister.name());
            for (int n = 1; n <= kMaxThemes; ++n) {
                if (name != themePackFile(n))
                    continue;
                // "PACK03.BIN" beside "pack03.bin" names the same theme.
                if (alreadyFound(v, n))
                    break;
                std::string data;
                readPackResource(n, previewKey, data);
                Texture& preview = s.previews[v.count].texture;
                if (!data.empty() && preview.loadFromMemory(reinterpret_cast<const uint8_t*>(data.data()),
                                                            uint32_t(data.size()), ImageTypePng)) {
                    v.packNumbers[v.count] = n;
                    if (n == ctx.gameState.themePack)
                        v.current = v.count + 1;
                    ++v.count;
                }
                break;
            }
        }
    }
    s.rebuild = true;
    s.timer.reset();
    // Every preview grows out of the point (100, 100) as the screen opens.
    for (Preview& p : s.previews)
        p.start = p.current = p.target = Pose{};
}

void chooseTheme(GameContext& ctx, ThemesState& s)
{
    ThemesView& v = s.view;
    if (v.count == 0)
        return;  // nothing to choose from
    if (keyPressed(ctx, GameKey::Left))
        --v.current;
    else if (keyPressed(ctx, GameKey::Right))
        ++v.current;
    else
        return;  // the theme changes only when the player chooses
    if (v.current <= 0)
        v.current = v.count;
    else if (v.current > v.count)
        v.current = 1;
    const uint8_t pack = uint8_t(v.packNumbers[v.current - 1]);
    if (pack == ctx.gameState.themePack)
        return;
    ctx.gameState.themePack = pack;
    s.rebuild = true;
    s.timer.reset();
    for (Preview& p : s.previews)
        p.start = p.current;
}

// Half a second from the start values to the targets; then the targets.
void animate(Preview& p, uint32_t ms)
{
    if (ms >= kAnimationMs) {
        p.current = p.target;
        return;
    }
    const float f = 0.002f * float(ms);
    p.current.x = p.start.x + int32_t(float(p.target.x - p.start.x) * f);
    p.current.y = p.start.y + int32_t(float(p.target.y - p.start.y) * f);
    p.current.scale = p.start.scale + (p.target.scale - p.start.scale) * f;
    p.current.rotation = p.start.rotation + (p.target.rotation - p.start.rotation) * f;
}

void drawThemes(GameContext& ctx, ThemesState& s)
{
    const ThemesView& v = s.view;
    drawBackground(&ctx.textures[valueOf(TextureSlot::BgThemes)], 1.0f);
    const int32_t source = 64 * pixelsPerUnit();
    const uint32_t ms = s.timer.elapsedMs();
    int strip = 0;
    // The chosen theme comes last, over the strip.
    for (int k = v.current; k < v.current + v.count; ++k) {
        const int place = k % v.count;
        Preview& p = s.previews[place];
        animate(p, ms);
        const uint32_t size = uint32_t(p.current.scale * 64);
        const bool chosen = place + 1 == v.current;
        if (chosen)
            p.target = Pose{175, 95, 2.0f, 25.0f};
        else
            p.target = Pose{10 + 55 * strip++, 200, 1.0f, 0.0f};
        drawTexture(chosen ? 3 : 2, &p.texture, p.current.x, p.current.y, size, size, 0, 0, source, source,
                    p.current.rotation);
    }
    drawText(0, &ctx.textures[valueOf(TextureSlot::ScratchText)], 10, 10, 256, 64);
}

void renderText(GameContext& ctx, ThemesState& s)
{
    const int k = pixelsPerUnit();
    TextCanvas c(ctx.font, 256 * k, 64 * k);
    const std::string line = formatLine("%s%d/%d%s", text(ctx, "themes.start").c_str(), s.view.current, s.view.count,
                                        text(ctx, "themes.end").c_str());
    c.shadowed(line, 15 * k, 0, 2 * k, 2 * k, 0);
    c.shadowed(text(ctx, "themes.newPacks"), 12 * k, 0, 32 * k, 2 * k, 30 * k);
    c.into(ctx.textures[valueOf(TextureSlot::ScratchText)]);
    s.rebuild = false;
}

} // namespace

void themesScreen(GameContext& ctx, bool draw, bool first)
{
    ThemesState& s = state();
    if (first)
        findThemes(ctx, s);
    else if (draw)
        drawThemes(ctx, s);
    else
        chooseTheme(ctx, s);
    if (s.rebuild)
        renderText(ctx, s);
}

void drawThemesScreen(GameContext& ctx, bool draw) { themesScreen(ctx, draw, false); }

const ThemesView& themesView() { return state().view; }

} // namespace Game

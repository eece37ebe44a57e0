// text_parts.cpp -- the parts of the text pictures, kept by texture and by
// the picture it holds, and their drawing.
#include "game/text_parts.h"

#include "engine/graphics/texture.h"

#include <algorithm>
#include <utility>

namespace Game {
namespace {

struct Kept {
    const Texture* texture;
    uint64_t generation;  // of the picture the parts belong to
    std::vector<PixelRect> parts;
};

// The game makes a few dozen text pictures; past this many, the oldest
// entries (maybe of textures long gone) make room, their pictures drawn whole.
constexpr size_t kMaxKept = 64;

bool partsUsed = true;

std::vector<Kept>& kept()
{
    static std::vector<Kept> k;
    return k;
}

} // namespace

void setTextParts(const Texture& texture, std::vector<PixelRect> parts)
{
    std::vector<Kept>& k = kept();
    auto it = std::find_if(k.begin(), k.end(), [&](const Kept& e) { return e.texture == &texture; });
    if (it != k.end())
        k.erase(it);
    if (k.size() >= kMaxKept)
        k.erase(k.begin());
    k.push_back({&texture, texture.generation(), std::move(parts)});
}

const std::vector<PixelRect>* textParts(const Texture& texture)
{
    // Only the texture asked for is read: another entry's texture may be gone.
    for (const Kept& e : kept())
        if (e.texture == &texture)
            return e.generation == texture.generation() ? &e.parts : nullptr;
    return nullptr;
}

void useTextParts(bool use) { partsUsed = use; }

void drawText(uint16_t layer, Texture* texture, int32_t x, int32_t y, uint32_t w, uint32_t h)
{
    const std::vector<PixelRect>* parts = texture && partsUsed ? textParts(*texture) : nullptr;
    if (parts)
        drawPageParts(layer, texture, x, y, w, h, *parts);
    else
        drawTextureAt(layer, texture, x, y, w, h);
}

} // namespace Game

// theme.cpp -- the three themes: Dusk (blue and gold, bubbles), Forest (greens,
// leaves) and Ember (reds and amber, stars).
#include "tools/assetgen/theme.h"

#include <cstdio>

namespace AssetGen {

namespace {

// Indexed by theme number minus one; each row gives number, sky top and bottom, accent, glow,
// motif and the piece colours in I J L O S T Z order.
const Theme kThemes[kThemeCount] = {
    {1, rgb(0x141a45), rgb(0x5b2a6e), rgb(0xf2c14e), rgb(0x7fd1ff), Motif::Bubbles,
     {0x3fd0e0, 0x3f6fe0, 0xf09a30, 0xf2d43f, 0x5bd25b, 0xb05be0, 0xe04848}},
    {2, rgb(0x0b261b), rgb(0x2f6b4f), rgb(0xb8e05a), rgb(0xf5e6a8), Motif::Leaves,
     {0x4fc3c7, 0x4a7bd0, 0xe8913a, 0xe8cf4a, 0x8bc34a, 0xa66bbe, 0xd9534f}},
    {3, rgb(0x2a0c0c), rgb(0x8a3a12), rgb(0xffb347), rgb(0xffe08a), Motif::Stars,
     {0x5ad1e6, 0x5a78e6, 0xff8c1a, 0xffd23f, 0x6ccb5f, 0xc06bd6, 0xf0503c}},
};

} // namespace

// Numbers outside 1..kThemeCount fall back to the first theme, so theme(0) and theme(7) both
// return it.
const Theme& theme(int n) { return kThemes[(n >= 1 && n <= kThemeCount ? n : 1) - 1]; }

Rgba pieceColour(const Theme& t, int set, int kind)
{
    // A kind outside 1..7 uses the first piece colour; set 1 is lightened by 0.45, set 2 darkened
    // by 0.35, and any other set keeps the base colour.
    const Rgba base = rgb(t.pieces[size_t((kind >= 1 && kind <= 7 ? kind : 1) - 1)]);
    if (set == 1) return lighter(base, 0.45f);
    if (set == 2) return darker(base, 0.35f);
    return base;
}

std::string packName(int n)
{
    char name[16];
    // Single digits are zero-padded: 3 gives pack03, 10 gives pack10.
    std::snprintf(name, sizeof name, n < 10 ? "pack0%d" : "pack%d", n);
    return name;
}

} // namespace AssetGen

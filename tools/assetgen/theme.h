// theme.h -- the look of each theme pack: sky colours, accents, the motif
// behind the screens and the three colour sets of the pieces.
#pragma once
#include "tools/assetgen/canvas.h"

#include <array>
#include <cstdint>
#include <string>

namespace AssetGen {

enum class Motif { Bubbles, Leaves, Stars };

struct Theme {
    int number;          // 1..10: the pack's number
    Rgba skyTop, skyBottom;
    Rgba accent;         // frames and highlights
    Rgba glow;           // second accent: logo gradient, sparkles
    Motif motif;
    std::array<uint32_t, 7> pieces;  // base colours of I J L O S T Z
};

// How many theme packs the build makes.
constexpr int kThemeCount = 3;

// Theme n, 1..kThemeCount.
const Theme& theme(int n);

// Colour of piece kind k (1..7) in colour set s (0 base, 1 pastel, 2 deep).
Rgba pieceColour(const Theme& t, int set, int kind);

// Pack name "pack01".."pack09", "pack10".
std::string packName(int n);

} // namespace AssetGen

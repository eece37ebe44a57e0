// sound_effects.h -- the game's five short effects, synthesized.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace AssetGen {

// Sample rate of every effect: 16-bit mono at this rate keeps each one within
// the 64,000 data bytes the voice player queues at once.
constexpr uint32_t kEffectRate = 22050;

struct SoundEffect {
    std::string entry;            // pack entry name, e.g. "wavLines"
    std::vector<int16_t> samples;
};

// wavAchiev, wavLines, wavCombo, wavTMelquist and wavGameOver, in that order.
std::vector<SoundEffect> makeSoundEffects();

} // namespace AssetGen

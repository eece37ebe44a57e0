// wav_writer.h -- canonical WAV files: a 44-byte header, 16-bit PCM, one channel.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace AssetGen {

// The whole file: "RIFF", a 16-byte "fmt " chunk, "data" at offset 36 and the
// samples from offset 44, nothing else (the voice player accepts no other layout).
std::string encodeWav(const std::vector<int16_t>& samples, uint32_t rate);

} // namespace AssetGen

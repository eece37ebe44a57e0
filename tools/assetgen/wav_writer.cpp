// wav_writer.cpp -- canonical WAV encoding.
#include "tools/assetgen/wav_writer.h"

namespace AssetGen {

namespace {

// Little-endian, lowest byte first, as RIFF stores its numbers.
void putU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

void putU16(std::string& out, uint16_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

} // namespace

std::string encodeWav(const std::vector<int16_t>& samples, uint32_t rate)
{
    // Two bytes per mono 16-bit sample: 22050 samples give 44100 data bytes.
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size counts everything after this field: 36 bytes for "WAVE", the fmt chunk and the
    // data header, plus the samples.
    putU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    putU32(out, 16);
    putU16(out, 1);        // PCM
    putU16(out, 1);        // mono
    putU32(out, rate);
    // One channel of two bytes each, so the byte rate is twice the sample rate: 44100 Hz gives
    // 88200.
    putU32(out, rate * 2); // bytes per second
    putU16(out, 2);        // block align
    putU16(out, 16);       // bits per sample
    out += "data";
    putU32(out, dataBytes);
    for (int16_t s : samples) putU16(out, uint16_t(s));
    return out;
}

} // namespace AssetGen

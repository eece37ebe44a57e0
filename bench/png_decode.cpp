// PNG decoding of a 512 x 512 RGBA picture from memory: the engine's reader
// against libpng's own simplified API reading the same bytes.
#include "engine/graphics/image.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A picture with smooth areas and some noise, like a game's artwork.
const std::string& pngBytes()
{
    // Built once, on first use, by a static initialised from a lambda; both rows then decode the
    // same bytes.
    static const std::string bytes = [] {
        const int side = 512;
        std::vector<uint8_t> rgba(size_t(side) * side * 4);
        uint32_t seed = 12345;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                seed = seed * 1664525u + 1013904223u;
                uint8_t* p = &rgba[(size_t(y) * side + x) * 4];
                // Red and green ramp 0 to 255 across the 512 pixels, giving smooth gradients.
                p[0] = uint8_t(x / 2);
                p[1] = uint8_t(y / 2);
                // The top three bits of the generator add 0 to 7 of noise to the blue pattern.
                p[2] = uint8_t((x ^ y) + (seed >> 29));
                // The 64 leftmost columns are half transparent, so the alpha channel is not
                // constant.
                p[3] = uint8_t(x < 64 ? 128 : 255);
            }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = side;
        image.height = side;
        image.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        // The first call, with a null buffer, only reports the encoded size in `size`.
        png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
        std::string out(size, '\0');
        png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
        // The second call sets `size` to the bytes it actually wrote, so the string is trimmed to
        // them.
        out.resize(size);
        return out;
    }();
    return bytes;
}

void EngineReader(benchmark::State& state)
{
    const std::string& data = pngBytes();
    for (auto _ : state) {
        Image img;
        if (!img.loadPng(data.data(), uint32_t(data.size()), false))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(img.pixels());
    }
    // Counts the decoded RGBA output, 1 MiB per picture, the same for both rows.
    state.SetBytesProcessed(int64_t(state.iterations()) * 512 * 512 * 4);
}
BENCHMARK(EngineReader)->Unit(benchmark::kMicrosecond);

void LibpngSimplified(benchmark::State& state)
{
    const std::string& data = pngBytes();
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
            state.SkipWithError("begin failed");
        // Set after the header is read, so the output is RGBA whatever the file stores, as the
        // engine row yields.
        image.format = PNG_FORMAT_RGBA;
        // A fresh buffer each time, as the engine's reader allocates its image.
        std::vector<uint8_t> buffer(PNG_IMAGE_SIZE(image));
        // A row stride of 0 lets libpng derive the stride from the width.
        if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr))
            state.SkipWithError("finish failed");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 512 * 512 * 4);
}
BENCHMARK(LibpngSimplified)->Unit(benchmark::kMicrosecond);

} // namespace

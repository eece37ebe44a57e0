// JPEG decoding of a 1024 x 512 colour picture from memory: the engine's
// reader against libjpeg-turbo alone writing RGBA rows into a fresh buffer.
#include "engine/graphics/image.h"
#include "ratio_rows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include <string>
#include <vector>

namespace {

// 1024 x 512 at 4 bytes a pixel is 2,097,152 output bytes per decode, the figure both rows report
// through SetBytesProcessed.
constexpr int kWidth = 1024, kHeight = 512;

// A picture with smooth areas and some noise, like a game's background,
// at libjpeg's default sampling and quality 90.
const std::string& jpegBytes()
{
    // Encoded once, on first use, so neither row's timing includes making the JPEG, and both
    // decode the same bytes.
    static const std::string bytes = [] {
        std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
        uint32_t seed = 12345;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // A linear congruential step; seed >> 29 keeps its top 3 bits, adding 0 to 7 of
                // noise to blue.
                seed = seed * 1664525u + 1013904223u;
                uint8_t* p = &rgb[(size_t(y) * kWidth + x) * 3];
                // Red rises by one every 4 columns and green every 2 rows, so each spans 0 to 255
                // across the picture; blue, (x ^ y) / 2 plus noise, can reach 518 and wraps in the
                // uint8_t cast.
                p[0] = uint8_t(x / 4);
                p[1] = uint8_t(y / 2);
                p[2] = uint8_t((x ^ y) / 2 + (seed >> 29));
            }
        jpeg_compress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_compress(&cinfo);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        // The library allocates the output and sets size at finish; it is copied into the string
        // and then released with std::free.
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = kWidth;
        cinfo.image_height = kHeight;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 90, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        // One row per call, taken at next_scanline, which jpeg_write_scanlines advances.
        while (cinfo.next_scanline < cinfo.image_height) {
            JSAMPROW row = &rgb[size_t(cinfo.next_scanline) * kWidth * 3];
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        std::string out(reinterpret_cast<const char*>(buffer), size);
        std::free(buffer);
        return out;
    }();
    return bytes;
}

void EngineJpeg(benchmark::State& state)
{
    const std::string& data = jpegBytes();
    for (auto _ : state) {
        // A fresh Image each iteration puts its allocation in the timed cost, matching the new[]
        // per picture in LibjpegTurbo.
        Image img;
        if (!img.loadJpeg(data.data(), uint32_t(data.size()), false))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(img.pixels());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(EngineJpeg)->Unit(benchmark::kMicrosecond);

// libjpeg-turbo's own memory source and RGBA output, rows read as the library
// offers them into a buffer allocated per picture, as the engine's image is.
void LibjpegTurbo(benchmark::State& state)
{
    const std::string& data = jpegBytes();
    for (auto _ : state) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.data()), data.size());
        jpeg_read_header(&cinfo, TRUE);
        // Set after the header is read and before decompression starts, so rows come out 4 bytes a
        // pixel, the same layout the byte count assumes.
        cinfo.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&cinfo);
        const size_t stride = size_t(cinfo.output_width) * 4;
        uint8_t* pixels = new uint8_t[stride * cinfo.output_height];
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW rows[16];
            // Asks for at most 16 rows; the call may return fewer, so the pointers are rebuilt
            // from output_scanline on each pass, and the last batch of 512 rows is cut to what
            // remains.
            const JDIMENSION n = std::min<JDIMENSION>(16, cinfo.output_height - cinfo.output_scanline);
            for (JDIMENSION i = 0; i < n; ++i)
                rows[i] = pixels + (cinfo.output_scanline + i) * stride;
            jpeg_read_scanlines(&cinfo, rows, n);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        // Marks the pixels as used before they are freed, so the decode is not dropped as dead
        // work.
        benchmark::DoNotOptimize(pixels);
        delete[] pixels;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(LibjpegTurbo)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The two names must match the benchmarks registered above.
    return BenchRatio::run(argc, argv, {{"JPEG 1024x512, engine / libjpeg-turbo", "EngineJpeg", "LibjpegTurbo", 1.05}});
}

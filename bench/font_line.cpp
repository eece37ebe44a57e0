// A 40-character line of text at the game's menu size: the engine's Font
// rendering it into an Image against FreeType's own load, render and blit
// of the same characters into a picture of the same size.
#include "engine/graphics/font.h"
#include "engine/graphics/image.h"
#include "ratio_rows.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kFace[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kLine[] = "Best score 1,234,567 - Jamais 203 ! Wavy";
static_assert(sizeof kLine - 1 == 40, "a 40-character line");
constexpr int kSize = 24;

const std::string& faceBytes()
{
    static const std::string bytes = [] {
        std::ifstream in(kFace, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }();
    return bytes;
}

void EngineLine(benchmark::State& state)
{
    Font font;
    if (!font.load(faceBytes(), true)) {
        state.SkipWithError("no font");
        return;
    }
    font.setSize(kSize);
    font.setColor(0xFFFFFF);
    for (auto _ : state) {
        Image img;
        font.renderText(kLine, &img);
        benchmark::DoNotOptimize(img.pixels());
    }
}
BENCHMARK(EngineLine)->Unit(benchmark::kMicrosecond);

// FreeType alone: each character loaded, rendered and its coverage written
// into a fresh picture as alpha over white, the pen moved by its advance.
void FreeTypeLine(benchmark::State& state)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    const std::string& bytes = faceBytes();
    if (FT_Init_FreeType(&library) != 0 ||
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()), 0,
                           &face) != 0) {
        state.SkipWithError("no font");
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, kSize);
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // The picture the engine makes for the line, so both fill the same pixels.
    int w = 0, h = 0;
    {
        Font font;
        font.load(bytes, true);
        font.setSize(kSize);
        font.measureText(kLine, &w, &h);
    }
    for (auto _ : state) {
        std::vector<uint32_t> pixels(size_t(w) * size_t(h), 0);
        int pen = 0;
        for (const char* c = kLine; *c; ++c) {
            if (FT_Load_Glyph(face, FT_Get_Char_Index(face, uint8_t(*c)), FT_LOAD_DEFAULT) != 0 ||
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
                continue;
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bm = slot->bitmap;
            const int x0 = pen + slot->bitmap_left, y0 = kSize - slot->bitmap_top;
            for (int r = 0; r < int(bm.rows); ++r) {
                if (y0 + r < 0 || y0 + r >= h)
                    continue;
                const uint8_t* in = bm.buffer + r * bm.pitch;
                uint32_t* out = pixels.data() + size_t(y0 + r) * size_t(w);
                for (int x = 0; x < int(bm.width); ++x)
                    if (in[x] && x0 + x >= 0 && x0 + x < w)
                        out[x0 + x] = uint32_t(in[x]) << 24 | 0xFFFFFF;
            }
            pen += int(slot->advance.x >> 6);
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(FreeTypeLine)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchRatio::run(argc, argv, {{"font line, engine / FreeType", "EngineLine", "FreeTypeLine", 1.2}});
}

// font.cpp -- loading a font face into memory, its settings and gradient, and
// the one FreeType library of the process.
#include "engine/graphics/font.h"
#include "engine/graphics/font_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kMaxFontBytes = 3000000;

FT_Library g_library = nullptr;
// Counts library instances, so a face is never released after its library.
unsigned g_generation = 1;

// Releases the library at exit; FreeType then releases every face still open.
struct LibraryRelease {
    ~LibraryRelease()
    {
        if (g_library)
            FT_Done_FreeType(g_library);
        g_library = nullptr;
        ++g_generation;
    }
};

// 0xRRGGBB to bytes R, G, B with the given alpha.
uint32_t stored(uint32_t rgb, uint32_t alpha)
{
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16 | alpha << 24;
}

// Bytes R, G, B back to 0xRRGGBB.
uint32_t plainRgb(uint32_t colour)
{
    return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

// The whole file, or false when it cannot be opened or read or is too big.
bool readFontFile(const char* path, std::vector<uint8_t>& data)
{
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    long length = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        length = std::ftell(f);
    bool ok = length >= 0 && size_t(length) < kMaxFontBytes && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        data.resize(size_t(length));
        ok = std::fread(data.data(), 1, data.size(), f) == data.size();
    }
    std::fclose(f);
    return ok;
}

} // namespace

FT_Library fontLibrary()
{
    static LibraryRelease release;
    if (!g_library && FT_Init_FreeType(&g_library) != 0)
        g_library = nullptr;
    return g_library;
}

Font::~Font() { unload(); }

void Font::unload()
{
    // A face whose library is already gone was released with it.
    if (loaded_ && faceGeneration_ == g_generation)
        FT_Done_Face(face_);
    loaded_ = false;
    face_ = nullptr;
    fontData_ = {};
    gradient_ = {};
    pixelSize_ = askedSize_ = 12;
    colour_ = gradientEndColour_ = 0xFFFFFFFF;
    utf8_ = false;
    outlineSize_ = 0;
    outlineColour_ = 0xFFFFFFFF;
    hollow_ = false;
}

bool Font::loadFromFile(const char* path)
{
    if (!path || !*path)
        return false;
    return load(path, false);
}

bool Font::load(const std::string& source, bool isData)
{
    unload();
    if (isData) {
        if (source.size() >= kMaxFontBytes)
            return false;
        fontData_.assign(source.begin(), source.end());
    } else if (!readFontFile(source.c_str(), fontData_)) {
        fontData_ = {};
        return false;
    }
    // An empty file holds no face: a failed load, not an empty success.
    FT_Library library = fontLibrary();
    FT_Face face = nullptr;
    if (fontData_.empty() || !library ||
        FT_New_Memory_Face(library, fontData_.data(), FT_Long(fontData_.size()), 0, &face) != 0) {
        unload();
        return false;
    }
    face_ = face;
    faceGeneration_ = g_generation;
    loaded_ = true;
    askedSize_ = 12;
    pixelSize_ = selectSize(12);
    rebuildGradient();
    return true;
}

void Font::setSize(int size)
{
    if (!loaded_)
        return;
    askedSize_ = size;
    pixelSize_ = selectSize(size);
    rebuildGradient();
}

int Font::selectSize(int size)
{
    if (FT_Set_Pixel_Sizes(face_, 0, FT_UInt(size > 0 ? size : 0)) == 0 || FT_IS_SCALABLE(face_) ||
        face_->num_fixed_sizes <= 0)
        return size;
    // A bitmap-only face draws only the sizes it has strikes for: the nearest
    // one (the smaller of two as near) is used and becomes the font's size, so
    // that line height, baseline and gradient fit the glyphs drawn.
    int best = -1, bestSize = 0;
    for (int i = 0; i < face_->num_fixed_sizes; ++i) {
        const FT_Bitmap_Size& strike = face_->available_sizes[i];
        const int pixels = strike.y_ppem > 0 ? int((strike.y_ppem + 32) >> 6) : int(strike.height);
        const int distance = std::abs(pixels - size), bestDistance = std::abs(bestSize - size);
        if (best < 0 || distance < bestDistance || (distance == bestDistance && pixels < bestSize)) {
            best = i;
            bestSize = pixels;
        }
    }
    return FT_Select_Size(face_, best) == 0 ? bestSize : size;
}

void Font::rebuildGradient()
{
    setGradient(plainRgb(colour_), plainRgb(gradientEndColour_));
}

void Font::setColor(uint32_t rgb)
{
    colour_ = gradientEndColour_ = stored(rgb, 255);
    gradient_ = {};
}

void Font::setGradient(uint32_t top, uint32_t bottom)
{
    setColor(top);
    if (top == bottom)
        return;
    gradientEndColour_ = stored(bottom, 0);
    const int count = lineHeight();
    if (count <= 0)
        return;
    // Percentages in single precision, so every size steps the same way.
    const float step = (1.0f / float(count)) * 100.0f;
    const uint32_t t0 = stored(top, 0), t1 = gradientEndColour_;
    gradient_.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        const int t = int(step * float(i));
        uint32_t entry = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = int(t0 >> shift & 0xFF), b = int(t1 >> shift & 0xFF);
            const float mixed = float(a * (100 - t) + b * t) * 0.01f;
            entry |= uint32_t(mixed) << shift;
        }
        gradient_[size_t(i)] = entry;
    }
}

void Font::setOutline(int size, uint32_t rgb, bool hollow)
{
    outlineColour_ = stored(rgb, 255);
    outlineSize_ = size > 0 ? size : 0;
    hollow_ = size > 0 && hollow;
}

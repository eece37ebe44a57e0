// screen_dump.cpp -- reading the virtual display's window dump and judging
// whether the box in it is drawn whole.
#include "tools/boxshot/screen_dump.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace BoxShot {
namespace {

// A button's face is this wide at least; no letter of the box's text is.
constexpr int kButtonFace = 30;

// Reads four bytes at `at` as a big-endian number; callers check the dump's size first.
uint32_t big32(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint32_t(uint8_t(s[at + 3]));
}

// The widest run of one colour other than the background in row y.
int widestRun(const Picture& p, int y, uint32_t background)
{
    // Walks runs of equal pixels left to right, skipping background runs, so a row holding only
    // background gives 0.
    int widest = 0;
    for (int x = 0; x < p.width;) {
        int end = x + 1;
        while (end < p.width && p.at(end, y) == p.at(x, y))
            ++end;
        if (p.at(x, y) != background)
            widest = std::max(widest, end - x);
        x = end;
    }
    return widest;
}

} // namespace

bool readScreenDump(const std::string& path, Picture& screen, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 100-byte minimum covers every header field read below, the last of which ends at byte
    // 80.
    if (dump.size() < 100 || big32(dump, 44) != 32) {
        error = path + " is no 32-bit screen dump";
        return false;
    }
    // Stride is the row length in bytes and may exceed 4 × width when rows are padded.
    const int w = int(big32(dump, 16)), h = int(big32(dump, 20)), stride = int(big32(dump, 48));
    // Pixels start after the byte count held at offset 0 plus 12 bytes for each entry counted at
    // offset 76.
    const size_t pixels = big32(dump, 0) + size_t(big32(dump, 76)) * 12;
    // The whole pixel block must be present before any pixel is indexed.
    if (w <= 0 || h <= 0 || stride < 4 * w || dump.size() < pixels + size_t(stride) * size_t(h)) {
        error = path + " is cut short";
        return false;
    }
    screen.width = w;
    screen.height = h;
    screen.pixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t p = pixels + size_t(y) * size_t(stride) + size_t(x) * 4;
            // Each 4-byte pixel is stored blue, green, red; the fourth byte is dropped, giving
            // 0xRRGGBB.
            screen.pixels[size_t(y) * size_t(w) + size_t(x)] =
                uint32_t(uint8_t(dump[p + 2])) << 16 | uint32_t(uint8_t(dump[p + 1])) << 8 | uint32_t(uint8_t(dump[p]));
        }
    return true;
}

Picture cutBox(const Picture& screen)
{
    // Bounds start inverted so the first non-black pixel sets all four; x1 still -1 afterwards
    // means every pixel was black.
    int x0 = screen.width, y0 = screen.height, x1 = -1, y1 = -1;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            if (screen.at(x, y) != 0) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    Picture box;
    // An all-black screen gives a Picture of width 0, which the waits read as no box on the
    // screen.
    if (x1 < 0)
        return box;
    box.width = x1 - x0 + 1;
    box.height = y1 - y0 + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            box.pixels.push_back(screen.at(x, y));
    return box;
}

bool drawnWhole(const Picture& box)
{
    if (box.width == 0)
        return false;
    // The top-left pixel is taken as the background, and the other three corners must match it.
    const uint32_t background = box.at(0, 0);
    if (box.at(box.width - 1, 0) != background || box.at(0, box.height - 1) != background ||
        box.at(box.width - 1, box.height - 1) != background)
        return false;
    // A band is a run of consecutive rows holding some colour other than the background;
    // lastBandFace is the widest one-colour run seen in the latest band.
    int bands = 0, lastBandFace = 0;
    bool inBand = false;
    for (int y = 0; y < box.height; ++y) {
        const int run = widestRun(box, y, background);
        if (run == 0) {
            inBand = false;
            continue;
        }
        if (!inBand) {
            ++bands;
            lastBandFace = 0;
        }
        inBand = true;
        lastBandFace = std::max(lastBandFace, run);
    }
    // A text band followed by a button band with a 60-pixel face passes; a box showing only its
    // text band fails.
    return bands >= 2 && lastBandFace >= kButtonFace;
}

// Each reading is stored whatever the result, so two equal readings in a row, both drawn whole,
// are needed. The first call compares with an empty Picture and so returns false.
bool BoxWatch::settled(const Picture& box)
{
    const bool same = drawnWhole(box) && box == last_;
    last_ = box;
    return same;
}

} // namespace BoxShot

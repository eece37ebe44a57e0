// screen_dump.h -- the screen of a virtual display as its window-dump file
// keeps it, the box cut out of it, and whether that box is drawn whole.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace BoxShot {

// Pixels as 0xRRGGBB, row by row.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    bool operator==(const Picture&) const = default;
};

// Reads the screen from the dump file (32-bit pixels, blue first); false,
// with the reason in error, when the file is no such dump.
bool readScreenDump(const std::string& path, Picture& screen, std::string& error);

// What differs from the black root: the box, or an empty picture.
Picture cutBox(const Picture& screen);

// The box has painted its background (its four corners agree) and drawn its
// text and then its buttons: at least two runs of rows hold something else,
// and the last of them holds a button's face, a run of one colour, not the
// background's, wider than any letter.
bool drawnWhole(const Picture& box);

// Readings of the box one after another. A reading taken while the box is
// being put on the screen is cut (the rows read before it came are black),
// and may still look drawn whole: a box is taken only once it is drawn
// whole and the reading before showed the same.
class BoxWatch {
public:
    // True when box, the latest reading, is the box to take.
    bool settled(const Picture& box);

private:
    Picture last_;
};

} // namespace BoxShot

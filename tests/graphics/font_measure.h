// font_measure.h -- what the font tests share: a face file's bytes and a
// text's measure as one value.
#pragma once
#include "engine/graphics/font.h"

#include <fstream>
#include <sstream>
#include <string>

namespace font_measure {

inline const char kSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline std::string fileBytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Size { int w, h; };

inline Size measure(Font& f, const char* text)
{
    Size s{-1, -1};
    f.measureText(text, &s.w, &s.h);
    return s;
}

} // namespace font_measure

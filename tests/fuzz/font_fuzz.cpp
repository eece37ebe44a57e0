// libFuzzer target: loading a font face from arbitrary bytes and rendering with it.
#include "engine/graphics/font.h"
#include "engine/graphics/image.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Font font;
    if (!font.load(std::string(reinterpret_cast<const char*>(data), size), true))
        return 0;
    Image img;
    font.setOutline(1, 0x102030, false);
    font.renderText("Ag\xE9\n\tW", &img);
    font.setUtf8(true);
    font.renderText("\xC3\xA9\xF0\x9F\x98\x80", &img);
    return 0;
}

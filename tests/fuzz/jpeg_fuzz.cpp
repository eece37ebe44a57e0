// libFuzzer target: the JPEG reader on arbitrary bytes from memory.
#include "engine/graphics/image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Image img;
    if (img.loadFromMemory(data, uint32_t(size), ImageTypeJpeg)) {
        // A successful load holds exactly width x height pixels.
        volatile uint32_t last = img.pixels()[img.width() * img.height() - 1];
        (void)last;
    }
    return 0;
}

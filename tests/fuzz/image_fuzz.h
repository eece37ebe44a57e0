// image_fuzz.h -- the body every image-reader fuzz target shares.
#pragma once
#include "engine/graphics/image.h"

#include <cstddef>
#include <cstdint>

// Reads arbitrary bytes as the given image type; a success must hold exactly
// width x height pixels, which touching the last one checks under ASan.
inline int fuzzImageReader(const uint8_t* data, size_t size, int type)
{
    Image img;
    if (img.loadFromMemory(data, uint32_t(size), type)) {
        volatile uint32_t last = img.pixels()[img.width() * img.height() - 1];
        (void)last;
    }
    return 0;
}

// libFuzzer target: the JPEG reader on arbitrary bytes from memory.
#include "tests/fuzz/image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzImageReader(data, size, ImageTypeJpeg);
}

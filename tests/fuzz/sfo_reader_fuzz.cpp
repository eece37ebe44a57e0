// Feeds arbitrary bytes to the parameter-file reader and reads every entry:
// nothing may be read outside the loaded bytes.
#include "engine/data/sfo_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SfoReader reader;
    if (!reader.loadBytes(data, size))
        return 0;
    volatile uint32_t sum = 0;
    // Bounded: a huge count only needs a few entries walked to find faults.
    for (int n = 0; n < 4096 && reader.next(); ++n) {
        const uint8_t* bytes = reader.data();
        for (uint32_t i = 0; bytes != nullptr && i < reader.length(); ++i)
            sum = sum + bytes[i];
        sum = sum + uint32_t(reader.kind());
    }
    reader.seek(reader.count() - 1);
    sum = sum + reader.length();
    return 0;
}

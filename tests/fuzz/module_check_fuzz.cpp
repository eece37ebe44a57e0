// libFuzzer target: the module check on arbitrary bytes, and every module it
// passes loaded by libmikmod through the engine's own loader and reader. A
// crash or hang of the check shows as one; so does a passed module whose load
// costs far more than its bytes, once scripts/fuzz caps each allocation
// (module_check_fuzz.options). Seeds: every module of the test table.
#include "engine/sound/mod_reader.h"
#include "engine/sound/module_check.h"
#include "engine/sound/music.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = Music::startLibrary();
    if (!started)
        std::abort();
    // The engine's load runs the check itself; asking first tells the two
    // outcomes apart for the coverage the fuzzer steers by.
    if (!ModuleCheck::fits(data, size))
        return 0;
    ModReader reader(data, uint32_t(size));
    if (Music::load(reader))
        Music::release();
    return 0;
}

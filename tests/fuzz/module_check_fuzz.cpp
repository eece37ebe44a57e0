// libFuzzer target: the module check on arbitrary bytes, and every module it
// passes loaded by libmikmod through the engine's own loader and reader. A
// crash or hang of the check, or of the loader on a module the check passed,
// shows as one; so does a passed module whose load costs far more than its
// bytes: one allocation past the cap scripts/fuzz sets
// (module_check_fuzz.options), or more memory held at once than cost() allows.
// Seeds: every module of the test table.
#include "engine/sound/mod_reader.h"
#include "engine/sound/module_check.h"
#include "engine/sound/music.h"

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// What a load may hold at once: samples as 16-bit frames and an unpacked
// copy for each byte, well over what a real module needs, plus the
// library's fixed tables.
int64_t cost(size_t size) { return 64 * int64_t(size) + (32 << 20); }

std::atomic<bool> counting{false};
std::atomic<int64_t> held{0};
std::atomic<int64_t> peak{0};

void onMalloc(const volatile void*, size_t size)
{
    if (!counting.load(std::memory_order_relaxed))
        return;
    const int64_t now = held.fetch_add(int64_t(size)) + int64_t(size);
    int64_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

void onFree(const volatile void* p)
{
    if (counting.load(std::memory_order_relaxed))
        held.fetch_sub(int64_t(__sanitizer_get_allocated_size(const_cast<const void*>(p))));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
        return Music::startLibrary();
    }();
    if (!started)
        std::abort();
    // The engine's load runs the check itself; asking first tells the two
    // outcomes apart for the coverage the fuzzer steers by.
    if (!ModuleCheck::fits(data, size))
        return 0;
    ModReader reader(data, uint32_t(size));
    held = 0;
    peak = 0;
    counting = true;
    const bool loaded = Music::load(reader);
    counting = false;
    if (loaded)
        Music::release();
    if (peak.load() > cost(size)) {
        std::fprintf(stderr, "module_check_fuzz: a %zu-byte module held %lld bytes while loading\n", size,
                     static_cast<long long>(peak.load()));
        std::abort();
    }
    return 0;
}

// Fuzzes the pack reader with whole files: open (with and without a password),
// list, and read every entry, block and a range, which must agree; also one
// stored block alone. Seeds: small packs, plain and enciphered (pack_seeds).
#include "engine/data/pack_format.h"
#include "engine/data/pack_reader.h"
#include "tests/fuzz/pack_fuzz.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The reader takes a path: each input goes through one scratch file, removed at exit.
struct ScratchFile {
    std::string path = "/tmp/tm-pack-fuzz-" + std::to_string(getpid()) + ".bin";
    ~ScratchFile() { std::remove(path.c_str()); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ScratchFile scratch;
    const std::string& path = scratch.path;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    for (const char* password : {"", kPackFuzzPassword}) {
        PackReader reader;
        if (!reader.openWithPassword(path, password))
            continue;
        std::vector<std::string> names;
        reader.listNames(names);
        // Every path reads the same blocks: a block or a range read with
        // success is the part of the whole entry it names, never other bytes.
        const size_t B = reader.blockSize();
        std::string entry, out;
        for (size_t i = 0; i < names.size() && i < 8; ++i) {
            const bool whole = reader.readEntry(names[i], entry);
            if (reader.readBlock(names[i], out, 2) && whole && out != entry.substr(std::min(B, entry.size()), B))
                std::abort();
            if (reader.readRange(names[i], out, 999, 1200) && whole
                && (entry.size() < 2199 || out != entry.substr(999, 1200)))
                std::abort();
        }
    }

    std::string block(reinterpret_cast<const char*>(data), size);
    PackFormat::unpackBlock(block, kPackFuzzPassword, PackFormat::kDefaultBlockSize);
    return 0;
}

// Fuzzes the pack reader with whole files: open (with and without a password),
// list, and read every entry, block and a range; also one stored block alone.
#include "engine/data/pack_format.h"
#include "engine/data/pack_reader.h"

#include <cstdio>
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

    for (const char* password : {"", "pw"}) {
        PackReader reader;
        if (!reader.openWithPassword(path, password))
            continue;
        std::vector<std::string> names;
        reader.listNames(names);
        std::string out;
        for (size_t i = 0; i < names.size() && i < 8; ++i) {
            reader.readEntry(names[i], out);
            reader.readBlock(names[i], out, 2);
            reader.readRange(names[i], out, 999, 1200);
        }
    }

    std::string block(reinterpret_cast<const char*>(data), size);
    PackFormat::unpackBlock(block, "pw", PackFormat::kDefaultBlockSize);
    return 0;
}

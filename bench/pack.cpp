// Reading every entry of a 20 MiB pack with PackReader, against the floor:
// reading the same zlib blocks from a file and inflating them with zlib directly.
#include "engine/data/pack_format.h"
#include "engine/data/pack_reader.h"
#include "engine/data/pack_writer.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each block holds at most this many plain bytes: the floor's inflate buffer is this size, and a
// stored block is read into twice it.
constexpr uint32_t kBlock = 4000;
constexpr int kEntries = 160;
constexpr size_t kEntryBytes = 256 << 10; // 40 MiB of content, about half of it noise

// Built once by fixture(), so both rows read the same pack and the same blocks. The directory
// holds the per-entry source files, the pack and the floor file.
struct Fixture {
    std::string dir, pack, floor;
    std::vector<std::string> names;
    // Per entry: (offset, length) of each raw zlib block in the floor file.
    std::vector<std::vector<std::pair<long, uint32_t>>> floorBlocks;
    uint64_t contentBytes = 0;

    Fixture()
    {
        // The process id in the folder name keeps concurrent runs of the program apart.
        dir = (fs::temp_directory_path() / ("tm-bench-pack-" + std::to_string(getpid()))).string();
        fs::create_directories(dir);
        pack = dir + "/pack.bin";
        floor = dir + "/floor.bin";
        // Creates or truncates the pack file, so it exists and is empty before writer.open.
        std::ofstream(pack, std::ios::binary);
        PackWriter writer(kBlock);
        writer.open(pack);
        // The generator state carries over from entry to entry, so no two entries hold the same
        // noise.
        uint32_t x = 1;
        for (int e = 0; e < kEntries; ++e) {
            std::string data(kEntryBytes, '\0');
            for (size_t i = 0; i < data.size(); ++i) {
                x = x * 1664525u + 1013904223u;
                // The content alternates in 2000-byte spans. Bytes 0 to 1999 repeat "abcdefg",
                // bytes 2000 to 3999 take the generator's top byte, and so on.
                data[i] = (i / 2000) % 2 ? char(x >> 24) : char('a' + i % 7);
            }
            // writer.add takes a path, so each entry is first written to its own source file.
            const std::string src = dir + "/e" + std::to_string(e);
            std::ofstream(src, std::ios::binary) << data;
            names.push_back("entry" + std::to_string(e) + ".bin");
            writer.add(names.back(), src);
            contentBytes += data.size();
        }
        writer.writeQuiet();
        // Runs only after writeQuiet, because it reads the pack back through a PackReader.
        buildFloor();
    }

    // Runs at static destruction and deletes the sources, the pack and the floor together.
    ~Fixture() { fs::remove_all(dir); }

    // Copies every stored block, unscrambled and without its kind byte, into the floor file.
    void buildFloor()
    {
        PackReader reader;
        reader.open(pack);
        std::ifstream in(pack, std::ios::binary);
        std::ofstream out(floor, std::ios::binary);
        // The running write offset in the floor file, which packs the kept blocks end to end.
        long at = 0;
        for (const auto& e : reader.entries()) {
            // The size table holds one big-endian 16-bit stored length per block, so block k's
            // length is at byte 2 * k.
            std::string table(e.sizeTableLength, '\0');
            in.seekg(e.sizeTableOffset);
            in.read(table.data(), std::streamsize(table.size()));
            floorBlocks.emplace_back();
            // An entry's stored blocks lie back to back from dataOffset, so each block starts
            // where the previous stored length ends.
            long position = e.dataOffset;
            for (uint32_t k = 0; k < e.blockCount; ++k) {
                uint32_t stored = PackFormat::getBe16(reinterpret_cast<const uint8_t*>(table.data()) + 2 * k);
                std::string block(stored, '\0');
                in.seekg(position);
                in.read(block.data(), stored);
                PackFormat::unscramble(block.data(), block.size());
                block.pop_back();
                out.write(block.data(), std::streamsize(block.size()));
                // Records where this block sits in the floor and its length after the last byte is
                // dropped. `at` advances by that shorter length, not by `stored`.
                floorBlocks.back().emplace_back(at, uint32_t(block.size()));
                at += long(block.size());
                position += stored;
            }
        }
    }
};

Fixture& fixture()
{
    // Built on the first call, before the timed loop, so setting up 40 MiB of content is never
    // timed.
    static Fixture f;
    return f;
}

void packReaderEveryEntry(benchmark::State& state)
{
    Fixture& f = fixture();
    std::string out;
    for (auto _ : state) {
        // The reader is opened inside the loop, so opening the pack counts in each iteration, as
        // fopen does in the floor row.
        PackReader reader;
        reader.open(f.pack);
        for (const auto& name : f.names) {
            reader.readEntry(name, out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    // Counts decoded bytes, 160 × 256 KiB per iteration, the same as the floor row, so the two
    // throughputs compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.contentBytes));
    // Reports the pack's compressed size beside the throughput.
    state.counters["pack_MiB"] = double(fs::file_size(f.pack)) / (1 << 20);
}

void zlibFloorEveryEntry(benchmark::State& state)
{
    Fixture& f = fixture();
    std::string out;
    // Noise barely compresses, so a stored block can be a little longer than its 4000 plain bytes.
    // Twice the block size leaves room.
    std::vector<char> stored(2 * kBlock);
    std::vector<Bytef> plain(kBlock);
    for (auto _ : state) {
        FILE* file = std::fopen(f.floor.c_str(), "rb");
        for (const auto& blocks : f.floorBlocks) {
            // Each entry is rebuilt from empty in `out`, as readEntry fills its output.
            out.clear();
            for (auto [offset, length] : blocks) {
                std::fseek(file, offset, SEEK_SET);
                if (std::fread(stored.data(), 1, length, file) != length)
                    state.SkipWithError("short read");
                // Reset before every block: uncompress reads it as the room in `plain` and
                // overwrites it with the bytes it produced.
                uLongf plainLength = uLongf(plain.size());
                uncompress(plain.data(), &plainLength, reinterpret_cast<const Bytef*>(stored.data()), length);
                out.append(reinterpret_cast<const char*>(plain.data()), plainLength);
            }
            benchmark::DoNotOptimize(out.data());
        }
        std::fclose(file);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.contentBytes));
}

BENCHMARK(packReaderEveryEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(zlibFloorEveryEntry)->Unit(benchmark::kMillisecond);

} // namespace

// pack_writer.cpp -- storing entries block by block, then index and trailer.
#include "engine/data/pack_writer.h"

#include "engine/core/files.h"
#include "engine/core/soft_alloc.h"
#include "engine/data/pack_format.h"
#include "engine/platform/folders.h"

#include <algorithm>

using namespace PackFormat;

namespace {

uint32_t clampBlockSize(uint32_t size)
{
    return std::clamp(size, kMinBlockSize, kMaxBlockSize);
}

bool writeBytes(FILE* f, const std::string& bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

} // namespace

PackWriter::PackWriter() : blockSize_(kDefaultBlockSize) {}

PackWriter::PackWriter(uint32_t blockSize) : blockSize_(clampBlockSize(blockSize)) {}

PackWriter::~PackWriter() { close(); }

void PackWriter::setBlockSize(uint32_t size)
{
    if (!file_)
        blockSize_ = clampBlockSize(size);
}

bool PackWriter::openWithPassword(const std::string& path, const std::string& password)
{
    close();
    // The path is kept from here on: cutting a failed write back needs it when
    // memory may have run out.
    if (path.empty() || !SoftAlloc::assign(path_, path.data(), path.size())
        || !SoftAlloc::assign(password_, password.data(), password.size())) {
        close();
        return false;
    }
    file_ = std::fopen(path.c_str(), "rb+");
    if (!file_ || std::fseek(file_, 0, SEEK_END) != 0) {
        close();
        return false;
    }
    return true;
}

bool PackWriter::open(const std::string& path) { return openWithPassword(path, ""); }

bool PackWriter::add(const std::string& name, const std::string& sourcePath)
{
    if (!file_ || name.empty() || name.size() > kMaxNameLength || name.find('\0') != std::string::npos
        || sourcePath.empty() || queue_.size() >= kMaxCount)
        return false;
    // A source that cannot be sized now is left for the write to fail.
    uint64_t size = 0;
    if (Files::fileSize(sourcePath, size) && size > kMaxEntryBytes)
        return false;
    return SoftAlloc::attempt([&] { queue_.emplace_back(name, sourcePath); });
}

bool PackWriter::write() { return writeAll(true); }

bool PackWriter::writeQuiet() { return writeAll(false); }

void PackWriter::close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    path_.clear();
    password_.clear();
    queue_.clear();
}

// Stores one entry's blocks and size table at the end of the file and appends
// its index record to index. chunk holds one block's bytes at a time. False
// when anything about it fails, a shortage of memory included.
bool PackWriter::storeEntry(const std::string& name, const std::string& sourcePath, std::string& chunk,
                            std::string& index)
{
    // A source that grew past the largest entry since it was queued is refused unread.
    std::string data;
    if (!Files::readFile(sourcePath, data, kMaxEntryBytes))
        return false;
    const long start = std::ftell(file_);
    const uint64_t blocks = (data.size() + blockSize_ - 1) / blockSize_;
    std::string sizeTable;
    // Every number must fit its field: nothing is cut.
    if (start < 0 || blocks > kMaxCount || !SoftAlloc::resize(sizeTable, 2 * blocks))
        return false;

    std::string stored;
    uint64_t end = uint64_t(start);
    for (uint64_t k = 0; k < blocks; ++k) {
        const size_t from = size_t(k * blockSize_);
        // Compressing and enciphering allocate as they go.
        bool packed = false;
        if (!SoftAlloc::assign(chunk, data.data() + from, std::min<size_t>(blockSize_, data.size() - from))
            || !SoftAlloc::attempt([&] { packed = packBlock(chunk, password_, stored); }))
            return false;
        if (!packed || stored.size() > 2 * blockSize_ || stored.size() > 0xFFFF || !writeBytes(file_, stored))
            return false;
        putBe16(reinterpret_cast<uint8_t*>(sizeTable.data()) + 2 * k, uint32_t(stored.size()));
        end += stored.size();
    }
    const uint64_t tableOffset = end;
    if (tableOffset + sizeTable.size() > 0xFFFFFFFFu || !writeBytes(file_, sizeTable))
        return false;

    uint8_t record[kRecordSize];
    // The record takes a copy of the name.
    const bool encoded = SoftAlloc::attempt([&] {
        encodeRecord(Record{name, uint32_t(start), uint32_t(data.size()), uint32_t(blocks), uint32_t(tableOffset)},
                     record);
    });
    return encoded && SoftAlloc::append(index, reinterpret_cast<const char*>(record), kRecordSize);
}

bool PackWriter::writeAll(bool verbose)
{
    if (!file_ || queue_.empty())
        return false;
    const long before = std::ftell(file_);
    // The index and the block buffer are set up before the first byte is written.
    std::string index, chunk;
    bool ok = before >= 0 && SoftAlloc::reserve(index, queue_.size() * kRecordSize + kTrailerSize)
              && SoftAlloc::reserve(chunk, blockSize_);
    for (const auto& [name, source] : queue_) {
        if (!ok)
            break;
        if (verbose)
            std::printf("Adding \"%s\" as \"%s\"... ", source.c_str(), name.c_str());
        ok = storeEntry(name, source, chunk, index);
        if (verbose)
            std::printf(ok ? "\n" : "Error !\n");
    }
    if (ok) {
        uint8_t trailer[kTrailerSize] = {uint8_t(kMagic0), uint8_t(kMagic1)};
        putBe16(trailer + 2, uint32_t(queue_.size()));
        putBe16(trailer + 4, blockSize_);
        ok = SoftAlloc::append(index, reinterpret_cast<const char*>(trailer), kTrailerSize)
             && writeBytes(file_, index) && std::fflush(file_) == 0;
    }
    // The path is moved out, not copied: memory may be gone by now.
    std::string path;
    path.swap(path_);
    close();
    // A failed write leaves the file as it was, so an earlier pack in it stays readable.
    if (!ok && before >= 0)
        Platform::truncateFile(path, uint64_t(before));
    return ok;
}

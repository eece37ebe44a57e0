// pack_reader.cpp -- reading packs by trailer, index and size tables. Every
// number from the file is checked before it is used: a damaged or crafted
// pack gives a failed read, never a wild seek, a huge allocation or a crash.
#include "engine/data/pack_reader.h"

#include "engine/core/soft_alloc.h"
#include "engine/data/pack_format.h"

#include <cstring>

using namespace PackFormat;

namespace {

bool readExactly(FILE* f, void* out, size_t length)
{
    return std::fread(out, 1, length, f) == length;
}

} // namespace

PackReader::~PackReader() { close(); }

void PackReader::close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    fileSize_ = 0;
    entries_.clear();
    firstByName_.clear();
    password_.clear();
    blockSize_ = 1;
    std::string().swap(buffer_);
}

bool PackReader::open(const std::string& path) { return openWithPassword(path, ""); }

bool PackReader::openWithPassword(const std::string& path, const std::string& password)
{
    close();
    file_ = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!file_)
        return false;
    uint8_t trailer[kTrailerSize];
    long size = -1;
    if (std::fseek(file_, 0, SEEK_END) == 0)
        size = std::ftell(file_);
    bool ok = size > long(kTrailerSize) && std::fseek(file_, -long(kTrailerSize), SEEK_END) == 0
              && readExactly(file_, trailer, kTrailerSize);
    const uint32_t count = ok ? getBe16(trailer + 2) : 0;
    const uint32_t blockSize = ok ? getBe16(trailer + 4) : 0;
    ok = ok && trailer[0] == uint8_t(kMagic0) && trailer[1] == uint8_t(kMagic1) && count != 0
         && uint64_t(count) * kRecordSize + kTrailerSize < uint64_t(size) && blockSize >= kMinBlockSize
         && blockSize <= kMaxBlockSize;
    ok = ok && std::fseek(file_, -long(count * kRecordSize + kTrailerSize), SEEK_END) == 0;
    std::string index;
    ok = ok && SoftAlloc::resize(index, count * kRecordSize) && readExactly(file_, index.data(), index.size());
    if (!ok) {
        close();
        return false;
    }
    fileSize_ = uint64_t(size);
    blockSize_ = blockSize;
    entries_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        Record r = decodeRecord(reinterpret_cast<const uint8_t*>(index.data()) + i * kRecordSize);
        firstByName_.emplace(r.name, entries_.size()); // keeps the first of equal names
        entries_.push_back(PackEntry{std::move(r.name), r.dataOffset, r.size, r.blockCount, r.sizeTableOffset,
                                     2 * r.blockCount, {}});
    }
    password_ = password;
    return true;
}

void PackReader::listNames(std::vector<std::string>& names) const
{
    names.clear();
    for (const auto& e : entries_)
        names.push_back(e.name);
}

PackEntry* PackReader::find(const std::string& name)
{
    // Names compare up to their first zero byte, as stored.
    auto it = firstByName_.find(name.substr(0, name.find('\0')));
    return it == firstByName_.end() ? nullptr : &entries_[it->second];
}

bool PackReader::readBlock(const std::string& name, std::string& output, uint32_t n)
{
    if (!file_ || name.empty() || name.size() > kMaxNameLength || n == 0)
        return false;
    output.clear();
    PackEntry* e = find(name);
    if (!e || n > e->blockCount)
        return false;

    if (e->sizeTable.size() != e->sizeTableLength) {
        std::string table(e->sizeTableLength, '\0');
        if (std::fseek(file_, long(e->sizeTableOffset), SEEK_SET) != 0
            || !readExactly(file_, table.data(), table.size()))
            return false;
        e->sizeTable.swap(table);
    }

    // Where block n starts: the stored lengths before it, summed in 64 bits.
    const auto* lengths = reinterpret_cast<const uint8_t*>(e->sizeTable.data());
    const uint32_t maxStored = 2 * blockSize_;
    uint64_t position = e->dataOffset;
    for (uint32_t k = 0; k + 1 < n; ++k) {
        uint32_t len = getBe16(lengths + 2 * k);
        if (len > maxStored)
            return false;
        position += len;
    }
    const uint32_t stored = getBe16(lengths + 2 * (n - 1));
    if (stored == 0 || stored > maxStored || position + stored > fileSize_)
        return false;

    if (buffer_.empty())
        buffer_.assign(maxStored, '\0');
    if (std::fseek(file_, long(position), SEEK_SET) != 0 || !readExactly(file_, buffer_.data(), stored))
        return false;
    output.assign(buffer_, 0, stored);
    return unpackBlock(output, password_);
}

bool PackReader::readEntry(const std::string& name, std::string& output)
{
    output.clear();
    const PackEntry* e = file_ ? find(name) : nullptr;
    if (!e)
        return false;
    // All K blocks or nothing: the blocks before a damaged one are not the entry.
    std::string block;
    for (uint32_t n = 1; n <= e->blockCount; ++n) {
        if (!readBlock(name, block, n) || output.size() + block.size() > kMaxEntryBytes
            || !SoftAlloc::append(output, block.data(), block.size())) {
            std::string().swap(output);
            return false;
        }
    }
    return !output.empty();
}

bool PackReader::readRange(const std::string& name, std::string& output, uint32_t offset, uint32_t length)
{
    output.clear();
    uint32_t n = offset / blockSize_ + 1;
    size_t skip = offset % blockSize_;
    std::string block;
    while (output.size() < length && readBlock(name, block, n)) {
        if (skip) {
            if (block.size() < skip)
                break;
            block.erase(0, skip);
            skip = 0;
        }
        if (!SoftAlloc::append(output, block.data(), std::min<size_t>(block.size(), length - output.size())))
            break;
        ++n;
    }
    return output.size() == length;
}

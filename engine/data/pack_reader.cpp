// pack_reader.cpp -- reading packs by trailer, index and size tables. Every
// number from the file is checked before it is used: a damaged or crafted
// pack gives a failed read, never a wild seek, a huge allocation or a crash.
#include "engine/data/pack_reader.h"

#include "engine/core/soft_alloc.h"
#include "engine/data/pack_format.h"

#include <algorithm>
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
    indexAt_ = 0;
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
    indexAt_ = uint64_t(size) - count * kRecordSize - kTrailerSize;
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

const PackEntry* PackReader::entry(const std::string& name) const
{
    // Names compare up to their first zero byte, as stored.
    auto it = firstByName_.find(name.substr(0, name.find('\0')));
    return it == firstByName_.end() ? nullptr : &entries_[it->second];
}

PackEntry* PackReader::find(const std::string& name) { return const_cast<PackEntry*>(entry(name)); }

bool PackReader::loadSizeTable(PackEntry& e)
{
    if (e.sizeTable.size() == e.sizeTableLength)
        return true;
    // The table lies after the entry's blocks and before the index; a count
    // above the blocks the size needs is no count a writer stores.
    const uint64_t fullCount = (uint64_t(e.size) + blockSize_ - 1) / blockSize_;
    if (e.blockCount == 0 || e.blockCount > fullCount || uint64_t(e.sizeTableOffset) + e.sizeTableLength > indexAt_)
        return false;
    std::string table(e.sizeTableLength, '\0');
    if (std::fseek(file_, long(e.sizeTableOffset), SEEK_SET) != 0 || !readExactly(file_, table.data(), table.size()))
        return false;

    // The blocks are followed directly by their table: the stored lengths add
    // up to exactly the space between the data offset and the table. A lowered
    // count reads its first blocks only, so they end before the table.
    const auto* lengths = reinterpret_cast<const uint8_t*>(table.data());
    uint64_t end = e.dataOffset;
    for (uint32_t k = 0; k < e.blockCount; ++k) {
        const uint32_t len = getBe16(lengths + 2 * k);
        if (len > 2 * blockSize_)
            return false;
        end += len;
    }
    if (e.blockCount < fullCount ? end >= e.sizeTableOffset : end != e.sizeTableOffset)
        return false;
    e.sizeTable.swap(table);
    return true;
}

bool PackReader::readBlock(const std::string& name, std::string& output, uint32_t n)
{
    if (!file_ || name.empty() || name.size() > kMaxNameLength || n == 0)
        return false;
    output.clear();
    PackEntry* e = find(name);
    if (!e || n > e->blockCount || !loadSizeTable(*e))
        return false;

    // Where block n starts: the checked stored lengths before it.
    const auto* lengths = reinterpret_cast<const uint8_t*>(e->sizeTable.data());
    uint64_t position = e->dataOffset;
    for (uint32_t k = 0; k + 1 < n; ++k)
        position += getBe16(lengths + 2 * k);
    const uint32_t stored = getBe16(lengths + 2 * (n - 1));
    if (stored == 0)
        return false;

    if (buffer_.empty())
        buffer_.assign(2 * blockSize_, '\0');
    if (std::fseek(file_, long(position), SEEK_SET) != 0 || !readExactly(file_, buffer_.data(), stored))
        return false;
    output.assign(buffer_, 0, stored);
    // Block n holds the entry's bytes from (n - 1) x B: a whole block but for the last.
    const uint64_t before = uint64_t(n - 1) * blockSize_;
    return unpackBlock(output, password_, size_t(std::min<uint64_t>(blockSize_, e->size - before)));
}

bool PackReader::readEntry(const std::string& name, std::string& output)
{
    output.clear();
    const PackEntry* e = file_ ? find(name) : nullptr;
    // What the blocks hold, known before the first is read: an entry past the
    // largest is refused unread.
    if (!e || std::min<uint64_t>(e->size, uint64_t(e->blockCount) * blockSize_) > kMaxEntryBytes)
        return false;
    // All K blocks or nothing: the blocks before a damaged one are not the entry.
    std::string block;
    for (uint32_t n = 1; n <= e->blockCount; ++n) {
        if (!readBlock(name, block, n) || !SoftAlloc::append(output, block.data(), block.size())) {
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

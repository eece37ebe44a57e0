// sfo_reader.cpp -- the parameter-file reader. Every offset and count from the
// file is checked against its length in 64-bit arithmetic before it is used.
#include "engine/data/sfo_reader.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr size_t kHeaderSize = 20;
constexpr size_t kEntrySize = 16;
const uint8_t kMagic[4] = {0x00, 'P', 'S', 'F'};

// Little-endian, unlike the big-endian pack fields.
uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

void SfoReader::close()
{
    count_ = 0;
    indexStart_ = 0;
    dataTable_ = 0;
    file_.reset();
    size_ = 0;
    current_ = 0;
    // Back to before the first entry, so the next call to next() selects entry 0.
    beforeFirst_ = true;
}

bool SfoReader::adopt(std::unique_ptr<uint8_t[]> bytes, size_t size)
{
    // The size is checked before the magic and header fields are read, so those reads stay inside
    // the buffer.
    if (size < kHeaderSize || std::memcmp(bytes.get(), kMagic, sizeof kMagic) != 0)
        return false;
    uint32_t count = le32(bytes.get() + 16);
    // In 64 bits, so a huge count cannot wrap: 3 entries need 20 + 3 x 16 = 68 bytes. The data
    // table offset is not checked here; dataInside() checks each entry.
    if (uint64_t(kHeaderSize) + uint64_t(count) * kEntrySize > uint64_t(size))
        return false; // the index would run past the end of the file
    dataTable_ = le32(bytes.get() + 12);
    count_ = count;
    indexStart_ = kHeaderSize;
    file_ = std::move(bytes);
    size_ = size;
    return true;
}

bool SfoReader::load(const char* path)
{
    close();
    if (path == nullptr)
        return false;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr)
        return false;
    long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
    std::unique_ptr<uint8_t[]> bytes;
    bool ok = size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        // One spare byte keeps the allocation non-empty when size is 0.
        bytes.reset(new (std::nothrow) uint8_t[size_t(size) + 1]);
        ok = bytes != nullptr && std::fread(bytes.get(), 1, size_t(size), f) == size_t(size);
    }
    std::fclose(f);
    return ok && adopt(std::move(bytes), size_t(size));
}

bool SfoReader::loadBytes(const uint8_t* bytes, size_t size)
{
    close();
    // A null pointer with size 0 passes here, then adopt() refuses it as shorter than the header.
    if (bytes == nullptr && size != 0)
        return false;
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[size + 1]);
    if (copy == nullptr)
        return false;
    if (size != 0)
        std::memcpy(copy.get(), bytes, size);
    return adopt(std::move(copy), size);
}

bool SfoReader::next()
{
    // The first call selects entry 0 and is true only when there is one; later calls step forward
    // until the last entry.
    if (beforeFirst_) {
        beforeFirst_ = false;
        current_ = 0;
        return count_ > 0;
    }
    if (uint64_t(current_) + 1 >= count_)
        return false;
    ++current_;
    return true;
}

void SfoReader::rewind()
{
    current_ = 0;
    beforeFirst_ = true;
}

bool SfoReader::seek(uint32_t i)
{
    if (i >= count_)
        return false;
    current_ = i;
    // Leaves the before-first state, so next() after seek(i) moves to entry i + 1.
    beforeFirst_ = false;
    return true;
}

const uint8_t* SfoReader::entry() const
{
    // With no entries, current_ 0 already fails this test.
    if (current_ >= count_)
        return nullptr;
    return file_.get() + indexStart_ + size_t(current_) * kEntrySize;
}

bool SfoReader::dataInside() const
{
    const uint8_t* e = entry();
    if (e == nullptr)
        return false;
    // Entry bytes 12..15 give the offset within the data table and bytes 4..7 the length. Example:
    // table at 100, offset 10, length 8 gives end 118, which needs a file of at least 118 bytes.
    uint64_t end = uint64_t(dataTable_) + le32(e + 12) + le32(e + 4);
    return end <= uint64_t(size_);
}

const uint8_t* SfoReader::data() const
{
    if (!dataInside())
        return nullptr;
    const uint8_t* e = entry();
    return file_.get() + size_t(dataTable_) + le32(e + 12);
}

uint32_t SfoReader::length() const { return dataInside() ? le32(entry() + 4) : 0; }

int SfoReader::kind() const
{
    if (!dataInside())
        return 3;
    // Byte 3 of the entry picks the kind: 0x02 gives 0, 0x04 gives 1, 0x00 gives 2, and anything
    // else, or data outside the file, gives 3.
    switch (entry()[3]) {
    case 0x02: return 0;
    case 0x04: return 1;
    case 0x00: return 2;
    default: return 3;
    }
}

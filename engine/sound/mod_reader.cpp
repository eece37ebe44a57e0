// mod_reader.cpp -- the module reader's callbacks. A null reader gives -1
// (0 for read) from every callback.
#include "engine/sound/mod_reader.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

// self() casts an MREADER pointer back to a ModReader. That is sound only because standard layout
// puts the first member, reader, at the object's own address.
static_assert(std::is_standard_layout_v<ModReader>, "the MREADER must lead the ModReader");

namespace {
// A null reader gives a null ModReader, which every callback checks.
ModReader* self(MREADER* reader) { return reinterpret_cast<ModReader*>(reader); }
} // namespace

ModReader::ModReader(const uint8_t* bytes, uint32_t length)
{
    reader.Seek = &ModReader::seek;
    reader.Tell = &ModReader::tell;
    reader.Read = &ModReader::read;
    reader.Get = &ModReader::get;
    reader.Eof = &ModReader::eof;
    reader.iobase = 0;
    reader.prev_iobase = 0;
    // Null bytes or an over-long length leave data empty. Seek and tell then fail, and read and
    // get report the end at once.
    if (bytes && fits(length))
        data = std::string_view(reinterpret_cast<const char*>(bytes), length);
}

int ModReader::seek(MREADER* reader, long offset, int whence)
{
    ModReader* r = self(reader);
    if (!r)
        return -1;
    // The end flag is cleared even when the seek then fails.
    r->eofFlag = 0;
    if (r->data.empty())
        return -1;
    // Every base is below 2^31, so bounding the offset keeps the sum exact.
    constexpr long kLimit = 0x7FFFFFFFL;
    if (offset > 2 * kLimit || offset < -2 * kLimit)
        return -1;
    long target;
    switch (whence) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = r->position + offset; break;
    case SEEK_END: target = long(r->data.size()) + offset; break;
    default: return -1;
    }
    // A target past the end but within the limit is accepted. For 100 bytes, SEEK_END with offset
    // 10 gives position 110, and the next read or get sets the end flag.
    if (target < 0 || target > kLimit)
        return -1;
    r->position = int32_t(target);
    return 0;
}

long ModReader::tell(MREADER* reader)
{
    ModReader* r = self(reader);
    // Empty data gives -1 even at position 0.
    if (!r || r->data.empty())
        return -1;
    return r->position;
}

BOOL ModReader::read(MREADER* reader, void* out, size_t size)
{
    ModReader* r = self(reader);
    if (!r || !out || size == 0)
        return 0;
    // Zero-filling first means a short read leaves zeros after the copied bytes. With 10 bytes
    // left and size 16, ten bytes are copied, six stay zero, the position moves to the end and 0
    // is returned.
    std::memset(out, 0, size);
    const size_t n = r->data.size();
    const size_t position = size_t(r->position);
    if (position >= n) {
        r->eofFlag = -1;
        return 0;
    }
    const size_t remaining = n - position;
    if (remaining < size) {
        std::memcpy(out, r->data.data() + position, remaining);
        r->eofFlag = -1;
        r->position = int32_t(n);
        return 0;
    }
    std::memcpy(out, r->data.data() + position, size);
    r->position += int32_t(size);
    return BOOL(size);
}

int ModReader::get(MREADER* reader)
{
    ModReader* r = self(reader);
    if (!r)
        return -1;
    if (size_t(r->position) >= r->data.size()) {
        r->eofFlag = -1;
        return -1;
    }
    // The cast to uint8_t keeps bytes of 0x80 and above from coming back negative and passing for
    // -1.
    return uint8_t(r->data[size_t(r->position++)]);
}

BOOL ModReader::eof(MREADER* reader)
{
    ModReader* r = self(reader);
    // A null reader gives -1, which also reads as the end.
    return r ? r->eofFlag : -1;
}

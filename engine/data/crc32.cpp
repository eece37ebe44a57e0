// crc32.cpp -- CRC-32 (the zlib and PNG checksum). zlib, which the engine
// links already, carries the same checksum in its fastest form; the context
// keeps the running value uncomplemented and zlib takes it complemented.
#include "engine/data/hash.h"

#include <zlib.h>

void Crc32::update(const void* bytes, size_t length)
{
    if (!bytes || length == 0)
        return;
    state = ~uint32_t(crc32_z(~state, static_cast<const Bytef*>(bytes), length));
}

namespace Hash {

uint32_t crc32(const std::string& bytes)
{
    if (bytes.empty())
        return 0;
    Crc32 c;
    c.init();
    c.update(bytes.data(), bytes.size());
    return c.final();
}

} // namespace Hash

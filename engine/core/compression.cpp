// compression.cpp -- whole-buffer zlib compression and decompression of strings.
#include "engine/core/strings.h"

#include <zlib.h>

#include <memory>
#include <new>

namespace Strings {

bool uncompressInPlace(std::string& text)
{
    std::unique_ptr<Bytef[]> buffer(new (std::nothrow) Bytef[kUncompressLimit]);
    uLongf length = kUncompressLimit;
    // A stream that inflates past the buffer gives Z_BUF_ERROR and fails as a whole.
    if (!buffer || ::uncompress(buffer.get(), &length, reinterpret_cast<const Bytef*>(text.data()),
                                uLong(text.size())) != Z_OK) {
        text.clear();
        return false;
    }
    text.assign(reinterpret_cast<const char*>(buffer.get()), length);
    return true;
}

bool uncompress(const std::string& in, std::string& out)
{
    out = in;
    return uncompressInPlace(out);
}

bool compressInPlace(std::string& text)
{
    // zlib's worst case: incompressible input grows past length + 12 from a few KB up.
    uLongf length = compressBound(uLong(text.size()));
    std::unique_ptr<Bytef[]> buffer(new (std::nothrow) Bytef[length]);
    if (!buffer || ::compress(buffer.get(), &length, reinterpret_cast<const Bytef*>(text.data()),
                              uLong(text.size())) != Z_OK) {
        text.clear();
        return false;
    }
    text.assign(reinterpret_cast<const char*>(buffer.get()), length);
    return true;
}

bool compress(const std::string& in, std::string& out)
{
    out = in;
    return compressInPlace(out);
}

} // namespace Strings

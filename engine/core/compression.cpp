// compression.cpp -- whole-buffer zlib compression and decompression of strings.
#include "engine/core/strings.h"

#include <zlib.h>

#include <memory>
#include <new>

namespace {

using ZlibCall = int (*)(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen);

// Runs one whole-buffer zlib call into a buffer of the given capacity; the
// text becomes the result, or is emptied when the call or the allocation fails.
bool transform(std::string& text, uLongf capacity, ZlibCall call)
{
    std::unique_ptr<Bytef[]> buffer(new (std::nothrow) Bytef[capacity]);
    uLongf length = capacity;
    if (!buffer || call(buffer.get(), &length, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size())) != Z_OK) {
        text.clear();
        return false;
    }
    text.assign(reinterpret_cast<const char*>(buffer.get()), length);
    return true;
}

} // namespace

namespace Strings {

bool uncompressInPlace(std::string& text)
{
    // A stream that inflates past the buffer gives Z_BUF_ERROR and fails as a whole.
    return transform(text, kUncompressLimit, ::uncompress);
}

bool uncompress(const std::string& in, std::string& out)
{
    out = in;
    return uncompressInPlace(out);
}

bool compressInPlace(std::string& text)
{
    // zlib's worst case: incompressible input grows past length + 12 from a few KB up.
    return transform(text, compressBound(uLong(text.size())), ::compress);
}

bool compress(const std::string& in, std::string& out)
{
    out = in;
    return compressInPlace(out);
}

} // namespace Strings

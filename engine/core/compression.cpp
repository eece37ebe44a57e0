// compression.cpp -- whole-buffer zlib compression and decompression of strings.
// Every allocation fails softly: zlib reports its own as an error, and the
// result buffer and the output string are allocated without throwing.
#include "engine/core/strings.h"

#include "engine/core/soft_alloc.h"

#include <zlib.h>

#include <climits>
#include <memory>
#include <new>

namespace {

using ZlibCall = int (*)(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen);

// Runs one whole-buffer zlib call over length bytes at source into a buffer
// of the given capacity; out becomes the result, or is emptied when the call
// or an allocation fails. source may lie inside out: it is read before out changes.
bool transform(const char* source, size_t length, uLongf capacity, ZlibCall call, std::string& out)
{
    std::unique_ptr<Bytef[]> buffer(new (std::nothrow) Bytef[capacity]);
    uLongf produced = capacity;
    if (!buffer || call(buffer.get(), &produced, reinterpret_cast<const Bytef*>(source), uLong(length)) != Z_OK
        || !SoftAlloc::assign(out, reinterpret_cast<const char*>(buffer.get()), produced)) {
        out.clear();
        return false;
    }
    return true;
}

// A stream that inflates past the buffer gives Z_BUF_ERROR and fails as a whole.
bool inflateInto(const std::string& in, std::string& out)
{
    return transform(in.data(), in.size(), Strings::kUncompressLimit, ::uncompress, out);
}

// zlib's worst case: incompressible input grows past length + 12 from a few KB up.
bool deflateInto(const std::string& in, std::string& out)
{
    return transform(in.data(), in.size(), compressBound(uLong(in.size())), ::compress, out);
}

} // namespace

namespace Strings {

bool uncompressExactly(const char* data, size_t length, size_t size, std::string& out)
{
    std::string plain;
    if (size == 0 || length > UINT_MAX || size > UINT_MAX || !SoftAlloc::resize(plain, size))
        return false;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = uInt(length);
    stream.next_out = reinterpret_cast<Bytef*>(plain.data());
    stream.avail_out = uInt(size);
    // One call: the stream must end exactly where both the input and the room for size bytes do.
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (result != Z_STREAM_END || stream.avail_in != 0 || stream.avail_out != 0)
        return false;
    out.swap(plain);
    return true;
}

bool uncompressInPlace(std::string& text) { return inflateInto(text, text); }

bool uncompress(const std::string& in, std::string& out) { return inflateInto(in, out); }

bool compressInPlace(std::string& text) { return deflateInto(text, text); }

bool compress(const std::string& in, std::string& out) { return deflateInto(in, out); }

} // namespace Strings

// hash.cpp -- the one-call digest functions and their upper-case hex form.
#include "engine/data/hash.h"

namespace {

std::string toHex(const uint8_t* bytes, size_t length)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text(length * 2, '\0');
    for (size_t i = 0; i < length; ++i) {
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 15];
    }
    return text;
}

// Upper-case hex of the digest of input through context type Ctx; keeps the
// first `keep` digest bytes.
template <typename Ctx, size_t DigestSize>
std::string digestHex(const std::string& input, size_t keep = DigestSize)
{
    Ctx ctx;
    ctx.init();
    ctx.update(input.data(), input.size()); // each context takes its own length type
    uint8_t digest[DigestSize];
    ctx.final(digest);
    return toHex(digest, keep);
}

} // namespace

namespace Hash {

bool md5Hex(std::string& text, bool shortForm)
{
    if (text.empty())
        return false;
    text = digestHex<Md5, 16>(text, shortForm ? 8 : 16);
    return true;
}

bool md5HexCopy(const std::string& input, std::string& output, bool shortForm)
{
    output = input;
    return md5Hex(output, shortForm);
}

void sha256Hex(const std::string& input, std::string& output)
{
    output.clear();
    if (input.empty())
        return;
    output = digestHex<Sha256, 32>(input);
}

void sha512Hex(const std::string& input, std::string& output)
{
    output.clear();
    if (input.empty())
        return;
    output = digestHex<Sha512, 64>(input);
}

} // namespace Hash

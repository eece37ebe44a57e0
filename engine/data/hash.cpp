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

} // namespace

namespace Hash {

bool md5Hex(std::string& text, bool shortForm)
{
    if (text.empty())
        return false;
    Md5 ctx;
    ctx.init();
    ctx.update(text.data(), int64_t(text.size()));
    uint8_t digest[16];
    ctx.final(digest);
    text = toHex(digest, shortForm ? 8 : 16);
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
    Sha256 ctx;
    ctx.init();
    ctx.update(input.data(), int64_t(input.size()));
    uint8_t digest[32];
    ctx.final(digest);
    output = toHex(digest, sizeof digest);
}

void sha512Hex(const std::string& input, std::string& output)
{
    output.clear();
    if (input.empty())
        return;
    Sha512 ctx;
    ctx.init();
    ctx.update(input.data(), input.size());
    uint8_t digest[64];
    ctx.final(digest);
    output = toHex(digest, sizeof digest);
}

} // namespace Hash

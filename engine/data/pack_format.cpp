// pack_format.cpp -- scrambling, index records and the stored form of blocks.
#include "engine/data/pack_format.h"

#include "engine/core/strings.h"
#include "engine/data/cipher.h"

#include <algorithm>
#include <cstring>

namespace PackFormat {

namespace {

// One period of the scramble offsets.
struct Offsets {
    uint8_t at[kScramblePeriod];
    constexpr Offsets() : at()
    {
        for (size_t i = 0; i < kScramblePeriod; ++i)
            at[i] = uint8_t(kScrambleFirst + kScrambleStep * i);
    }
};
constexpr Offsets kOffsets;

// Adds sign * offset(i) to every byte, walking the period without a division per byte.
void shift(char* bytes, size_t length, int sign)
{
    size_t k = 0;
    for (size_t i = 0; i < length; ++i) {
        bytes[i] = char(uint8_t(bytes[i]) + sign * kOffsets.at[k]);
        if (++k == kScramblePeriod)
            k = 0;
    }
}

} // namespace

void scramble(char* bytes, size_t length) { shift(bytes, length, 1); }

void unscramble(char* bytes, size_t length) { shift(bytes, length, -1); }

bool packBlock(const std::string& chunk, const std::string& password, std::string& stored)
{
    stored.clear();
    if (!Strings::compress(chunk, stored))
        return false;
    if (password.empty()) {
        stored += kPlainKind;
    } else {
        stored.insert(stored.begin(), char(kOpenFrame));
        stored += char(kCloseFrame);
        if (!Cipher::encryptInPlace(stored, password))
            return false;
        stored += kCipherKind;
    }
    scramble(stored.data(), stored.size());
    return true;
}

bool unpackBlock(std::string& bytes, const std::string& password, size_t plainSize)
{
    auto refuse = [&bytes] {
        bytes.clear();
        return false;
    };
    unscramble(bytes.data(), bytes.size());
    if (bytes.size() <= 1)
        return refuse();
    const char kind = bytes.back();
    bytes.pop_back();
    size_t from = 0, length = bytes.size();
    if (kind == kCipherKind) {
        // The cipher keeps no check of its own: only a text exactly as long as
        // its length prefix says, between the framing bytes, is this block.
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
        const size_t stated = bytes.size() < 4 ? 0 : size_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
        if (stated <= 2 || bytes.size() != Cipher::textLength(stated) || password.empty()
            || !Cipher::decryptInPlace(bytes, password) || uint8_t(bytes.front()) != kOpenFrame
            || uint8_t(bytes.back()) != kCloseFrame)
            return refuse();
        from = 1;
        length = bytes.size() - 2;
    }
    // Bytes after the zlib stream, or a stream running past the block, mean
    // these are not the block's bytes.
    if (!Strings::uncompressExactly(bytes.data() + from, length, plainSize, bytes))
        return refuse();
    return true;
}

void encodeRecord(const Record& record, uint8_t out[kRecordSize])
{
    std::memset(out, 0, kRecordSize);
    std::memcpy(out, record.name.data(), std::min(record.name.size(), kMaxNameLength));
    scramble(reinterpret_cast<char*>(out), kNameField);
    putBe32(out + 114, record.dataOffset);
    putBe32(out + 118, record.size);
    putBe16(out + 122, record.blockCount);
    putBe32(out + 124, record.sizeTableOffset);
}

Record decodeRecord(const uint8_t in[kRecordSize])
{
    char field[kNameField];
    std::memcpy(field, in, kNameField);
    unscramble(field, kNameField);
    Record r;
    r.name.assign(field, strnlen(field, kNameField));
    r.dataOffset = getBe32(in + 114);
    r.size = getBe32(in + 118);
    r.blockCount = getBe16(in + 122);
    r.sizeTableOffset = getBe32(in + 124);
    return r;
}

} // namespace PackFormat

// pack_format.h -- the resource-pack file layout shared by the writer and the
// reader: trailer, 128-byte index records, and the stored form of one block
// (zlib, optionally enciphered between two framing bytes, a kind byte, scrambled).
// docs/pack-format.md describes the file in full.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace PackFormat {

constexpr size_t kTrailerSize = 6;
constexpr size_t kRecordSize = 128;
constexpr size_t kNameField = 114;
constexpr size_t kMaxNameLength = 113; // the field keeps at least one zero byte
constexpr uint32_t kMinBlockSize = 1000;
constexpr uint32_t kMaxBlockSize = 50000;
constexpr uint32_t kDefaultBlockSize = 4000;
constexpr uint32_t kMaxCount = 0xFFFF; // entries per write, blocks per entry
// The largest entry: readers gather no more, so writers store no more.
constexpr uint32_t kMaxEntryBytes = 256u << 20;
constexpr char kMagic0 = '7', kMagic1 = '8';
constexpr char kPlainKind = ' ', kCipherKind = '*';
// Enclose a block's zlib stream before enciphering; a reader that finds other
// bytes after deciphering takes the password as wrong.
constexpr uint8_t kOpenFrame = 0xC3, kCloseFrame = 0x3C;

// Scramble rule: byte i gets (kScrambleFirst + kScrambleStep * (i mod kScramblePeriod)) added, mod 256.
constexpr uint8_t kScrambleFirst = 0x5B, kScrambleStep = 13;
constexpr size_t kScramblePeriod = 23;

// Adds the scramble offsets to length bytes (positions counted from 0 at bytes).
void scramble(char* bytes, size_t length);
// Subtracts them again.
void unscramble(char* bytes, size_t length);

// Builds the stored form of one uncompressed chunk: compressed, enciphered
// under password when it is not empty, kind byte appended, scrambled.
bool packBlock(const std::string& chunk, const std::string& password, std::string& stored);
// Turns a stored block back into its plainSize uncompressed bytes, in place.
// The block must be whole to its last byte: its cipher text (with a password)
// as long as its own length says, its framing bytes at both ends, its zlib
// stream ending with the block and inflating to exactly plainSize bytes. False
// (bytes emptied) otherwise, also for a missing or wrong password: bytes that
// pass for another block's, or a block read from the wrong place, do not fill
// the stored length exactly.
bool unpackBlock(std::string& bytes, const std::string& password, size_t plainSize);

// Big-endian fields.
inline void putBe16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
inline void putBe32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
inline uint32_t getBe16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
inline uint32_t getBe32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// One index record's numbers, with the name as stored (up to its first zero byte).
struct Record {
    std::string name;
    uint32_t dataOffset;
    // Uncompressed. Every block read checks its block inflates to exactly its
    // share of this; a whole read gathers blockCount blocks, so a lowered
    // count reads a true but short prefix: a reader that needs the whole
    // entry compares what it got with this.
    uint32_t size;
    uint32_t blockCount;
    uint32_t sizeTableOffset;
};

// Writes the 128-byte record (name field zero-filled and scrambled).
void encodeRecord(const Record& record, uint8_t out[kRecordSize]);
// Reads a 128-byte record; the name stops at the first zero of its field.
Record decodeRecord(const uint8_t in[kRecordSize]);

} // namespace PackFormat

// hash.h -- the engine's checksums and digests: CRC-32, MD5, SHA-256 and
// SHA-512 as streaming contexts, and one-call forms over a byte string that
// give the checksum as a number or the digest as upper-case hexadecimal text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320).
struct Crc32 {
    uint32_t state;

    // Starts a new checksum (running value all ones).
    void init() { state = 0xFFFFFFFFu; }
    // Feeds length bytes; a null pointer or length 0 adds nothing.
    void update(const void* bytes, size_t length);
    // The checksum of everything fed since init.
    uint32_t final() const { return ~state; }
};

// MD5 of RFC 1321.
struct Md5 {
    uint32_t bitsLow, bitsHigh; // message length in bits
    uint32_t chain[4];
    uint8_t block[64];

    // Length 0 and the standard chaining words.
    void init();
    // Feeds length bytes; a length below 1 does nothing.
    void update(const void* bytes, int64_t length);
    // Pads, and writes the 16-byte digest (words little-endian).
    void final(uint8_t out[16]);

private:
    void transform(const uint8_t* data);
};

// SHA-256 of FIPS 180.
struct Sha256 {
    uint32_t bytesLow, bytesHigh; // message length in bytes
    uint32_t chain[8];
    uint8_t block[64];
    uint32_t fill;
    uint8_t padding[64];

    // Length 0, the standard initial hash values and the padding block.
    void init();
    // Feeds length bytes; null bytes or a length below 1 do nothing.
    void update(const void* bytes, int64_t length);
    // Writes the 32-byte digest big-endian, then zeroes the whole context.
    void final(uint8_t out[32]);

private:
    void transform(const uint8_t* data);
};

// SHA-512 of FIPS 180.
struct Sha512 {
    uint8_t block[128];
    uint64_t length; // message length in bytes
    uint64_t chain[8];
    uint32_t digestLength; // bytes final writes: 64

    // Length 0, digest length 64, the standard initial hash values.
    void init();
    // Feeds length bytes; null bytes or length 0 add nothing.
    void update(const void* bytes, size_t length);
    // Writes digestLength bytes of the digest, big-endian words. Null does nothing.
    void final(uint8_t* out);

private:
    void transform(const uint8_t* data);
};

namespace Hash {

// Writes 64-bit words big-endian into out starting at byte position pos.
void storeBigEndian64(const uint64_t* words, size_t count, uint8_t* out, size_t pos);
// Reverses the byte order of a 64-bit word.
uint64_t byteSwap64(uint64_t v);

// CRC-32 of the whole string; 0 for an empty one.
uint32_t crc32(const std::string& bytes);
// Replaces text by the upper-case hex MD5 of its bytes (32 characters, or the
// first 16 when shortForm). An empty text stays empty and gives false.
bool md5Hex(std::string& text, bool shortForm = false);
// output = input, then md5Hex on output.
bool md5HexCopy(const std::string& input, std::string& output, bool shortForm = false);
// output = 64 upper-case hex characters of SHA-256 of input; empty for an empty input.
void sha256Hex(const std::string& input, std::string& output);
// output = 128 upper-case hex characters of SHA-512 of input; empty for an empty input.
void sha512Hex(const std::string& input, std::string& output);

} // namespace Hash

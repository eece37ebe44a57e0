// aes.h -- the AES block cipher (128-, 192- and 256-bit keys), one block at a
// time and in CBC chaining, with its fixed lookup tables.
#pragma once
#include <cstddef>
#include <cstdint>

struct Aes {
    uint32_t encryptKeys[64]; // expanded key; 44, 52 or 60 words used
    uint32_t decryptKeys[64]; // in the order the decryption rounds use them
    int32_t rounds;           // 10, 12 or 14; 0 after an unsupported key size

    // Prepares both schedules from keyBits / 8 key bytes. A key size other
    // than 128, 192 or 256 leaves 0 rounds and zeroed schedules.
    void setKey(const uint8_t* key, int keyBits);
    // One 16-byte block; in and out may be the same buffer.
    void encryptBlock(const uint8_t* in, uint8_t* out) const;
    void decryptBlock(const uint8_t* in, uint8_t* out) const;
    // CBC over length bytes (a multiple of 16). The chaining value is updated
    // so a following call continues the chain; in and out may be the same.
    void encryptCbc(uint8_t chainValue[16], const uint8_t* in, uint8_t* out, size_t length) const;
    void decryptCbc(uint8_t chainValue[16], const uint8_t* in, uint8_t* out, size_t length) const;

    // The fixed tables, for code that works on them directly.
    static const uint8_t* sbox();
    static const uint8_t* inverseSbox();
    static const uint32_t* forwardTable0();
    static const uint32_t* forwardTable1();
    static const uint32_t* forwardTable2();
    static const uint32_t* forwardTable3();
    static const uint32_t* inverseTable0();
    static const uint32_t* inverseTable1();
    static const uint32_t* inverseTable2();
    static const uint32_t* inverseTable3();
    static const uint32_t* roundConstants(); // ten words, the constant in the top byte
    // Entry i of key table k is inverse table k at sbox[i]: looked up by the
    // four bytes of a round-key word they give its InvMixColumns transform.
    static const uint32_t* keyTable0();
    static const uint32_t* keyTable1();
    static const uint32_t* keyTable2();
    static const uint32_t* keyTable3();
};

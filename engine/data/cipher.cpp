// cipher.cpp -- the password cipher over AES-256 in single blocks.
#include "engine/data/cipher.h"
#include "engine/data/aes.h"
#include "engine/data/hash.h"

#include <algorithm>
#include <cstring>

namespace Cipher {

// Enciphering writes the input's length as 4 bytes, then each 16-byte piece of the input through
// AES on its own, so 5 plain bytes give 4 + 16 = 20. Deciphering reads those 4 bytes back,
// deciphers the rest block by block, then cuts the result to that length.
bool crypt(const std::string& input, const std::string& password, std::string& output, bool encrypt)
{
    // Built apart from output so that input and output may be the same string;
    // output is emptied on every refusal.
    std::string result;
    // On an in-place call output is also the input, so a refusal empties the caller's data too.
    auto refuse = [&output] {
        output.clear();
        return false;
    };
    if (password.empty() || (encrypt ? input.empty() : input.size() <= 4))
        return refuse();

    uint64_t stated;
    size_t from;
    if (encrypt) {
        stated = input.size();
        if (stated > 0xFFFFFFFFu)
            return refuse(); // cannot be told in the 4-byte prefix
        // Least significant byte first, so 300 is written as 0x2C 0x01 0x00 0x00.
        for (int i = 0; i < 4; ++i)
            result.push_back(char((stated >> (8 * i)) & 0xFF));
        from = 0;
    } else {
        const auto* p = reinterpret_cast<const uint8_t*>(input.data());
        stated = uint64_t(p[0]) | uint64_t(p[1]) << 8 | uint64_t(p[2]) << 16 | uint64_t(p[3]) << 24;
        // This only rejects lengths beyond the whole input; the exact check against the deciphered
        // bytes follows below.
        if (stated > input.size())
            return refuse();
        from = 4;
    }

    std::string key;
    // The 32 hex characters are exactly the 32 bytes that a 256-bit key reads. The password is
    // already known to be non-empty here.
    if (!Hash::md5HexCopy(password, key))
        return refuse();
    Aes aes;
    aes.setKey(reinterpret_cast<const uint8_t*>(key.data()), 256);

    const size_t body = input.size() - from;
    result.reserve(result.size() + (body + 15) / 16 * 16);
    for (size_t at = from; at < input.size(); at += 16) {
        uint8_t block[16] = {};
        // A short final piece is padded with zeros to a full block, so the result always grows by
        // whole blocks.
        std::memcpy(block, input.data() + at, std::min<size_t>(16, input.size() - at));
        if (encrypt)
            aes.encryptBlock(block, block);
        else
            aes.decryptBlock(block, block);
        result.append(reinterpret_cast<const char*>(block), 16);
    }
    // Wipes both key schedules before the cipher object goes out of scope.
    std::memset(&aes, 0, sizeof aes);

    if (!encrypt) {
        // A 20-byte input gives one 16-byte block, so a stated length of 18 to 20 passes the
        // earlier check but is refused here.
        if (result.size() < stated)
            return refuse();
        result.resize(size_t(stated));
    }
    // The output is replaced only at the end, after the input has been read in full, which is what
    // lets input and output be the same string.
    output.swap(result);
    return true;
}

bool encrypt(const std::string& input, const std::string& password, std::string& output)
{
    return crypt(input, password, output, true);
}

bool decrypt(const std::string& input, const std::string& password, std::string& output)
{
    return crypt(input, password, output, false);
}

bool encryptInPlace(std::string& data, const std::string& password)
{
    return crypt(data, password, data, true);
}

bool decryptInPlace(std::string& data, const std::string& password)
{
    return crypt(data, password, data, false);
}

} // namespace Cipher

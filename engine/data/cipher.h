// cipher.h -- the password cipher: a 4-byte little-endian plain length, then
// the plain bytes in 16-byte blocks, each enciphered alone with AES-256 keyed
// by the 32 characters of the upper-case hex MD5 of the password.
#pragma once
#include <cstddef>
#include <string>

namespace Cipher {

// The length of the text that enciphering plainLength bytes gives: the 4-byte
// length, then the plain bytes in whole 16-byte blocks.
constexpr size_t textLength(size_t plainLength) { return 4 + (plainLength + 15) / 16 * 16; }

// The cipher in either direction; output is replaced (empty on refusal).
// Refuses an empty input (encrypting), an input of 4 bytes or fewer
// (deciphering), an empty password, a stated length beyond the input, and
// blocks that hold fewer bytes than stated. A wrong password is not detected.
bool crypt(const std::string& input, const std::string& password, std::string& output, bool encrypt);
bool encrypt(const std::string& input, const std::string& password, std::string& output);
bool decrypt(const std::string& input, const std::string& password, std::string& output);
// data is replaced by the result, also on failure (it is then empty).
bool encryptInPlace(std::string& data, const std::string& password);
bool decryptInPlace(std::string& data, const std::string& password);

} // namespace Cipher

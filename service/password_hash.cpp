// password_hash.cpp -- salted, iterated SHA-256 over the engine's hash.
#include "service/password_hash.h"

#include "engine/data/hash.h"

#include <cstdint>
#include <random>

namespace PasswordHash {

std::string newSalt()
{
    std::random_device device; // the system's entropy source
    std::string salt(16, '\0');
    for (size_t i = 0; i < salt.size(); i += 4) {
        uint32_t bits = device();
        for (size_t j = 0; j < 4; ++j)
            salt[i + j] = char((bits >> (8 * j)) & 0xFF);
    }
    return salt;
}

std::string digest(const std::string& salt, const std::string& password, int rounds)
{
    uint8_t out[32];
    Sha256 sha;
    sha.init();
    sha.update(salt.data(), int64_t(salt.size()));
    sha.update(password.data(), int64_t(password.size()));
    sha.final(out);
    // Each further round hashes the previous digest with the salt and the
    // password again, so that every guess costs all the rounds.
    for (int round = 1; round < rounds; ++round) {
        sha.init();
        sha.update(out, 32);
        sha.update(salt.data(), int64_t(salt.size()));
        sha.update(password.data(), int64_t(password.size()));
        sha.final(out);
    }
    return std::string(reinterpret_cast<const char*>(out), 32);
}

bool matches(const std::string& salt, const std::string& password, int rounds, const std::string& stored)
{
    if (rounds < 1)
        return false;
    std::string computed = digest(salt, password, rounds);
    if (computed.size() != stored.size())
        return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < computed.size(); ++i)
        difference |= static_cast<unsigned char>(computed[i] ^ stored[i]);
    return difference == 0;
}

} // namespace PasswordHash

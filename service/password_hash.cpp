// password_hash.cpp -- Argon2id through libsodium, and the older salted,
// iterated SHA-256 over the engine's hash for the players stored with it.
#include "service/password_hash.h"

#include "engine/data/hash.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <sodium.h>

namespace PasswordHash {
namespace {

// libsodium picks its fastest code and opens its random source once.
bool ready()
{
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = sodium_init() >= 0; });
    return ok;
}

bool isArgon2Text(const std::string& hash)
{
    return hash.size() < crypto_pwhash_STRBYTES && hash.find('\0') == std::string::npos &&
           hash.rfind("$argon2id$", 0) == 0;
}

} // namespace

bool make(const std::string& password, std::string& hash)
{
    char text[crypto_pwhash_STRBYTES];
    if (!ready() || crypto_pwhash_str(text, password.data(), password.size(), kPasses, kMemoryBytes) != 0)
        return false;
    hash = text;
    sodium_memzero(text, sizeof text);
    return true;
}

Check check(const std::string& password, const std::string& salt, const std::string& hash, int rounds)
{
    if (rounds > 0) {
        std::string computed = digest(salt, password, rounds);
        bool same = computed.size() == hash.size() && sodium_memcmp(computed.data(), hash.data(), hash.size()) == 0;
        return same ? Check::RightButOld : Check::Wrong;
    }
    if (rounds < 0 || !ready() || !isArgon2Text(hash))
        return Check::Wrong;
    if (crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) != 0)
        return Check::Wrong;
    return crypto_pwhash_str_needs_rehash(hash.c_str(), kPasses, kMemoryBytes) == 0 ? Check::Right
                                                                                  : Check::RightButOld;
}

std::string newSalt()
{
    std::string salt(16, '\0');
    if (ready())
        randombytes_buf(salt.data(), salt.size());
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

} // namespace PasswordHash

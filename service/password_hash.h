// password_hash.h -- players' passwords are kept only as Argon2id hashes
// (libsodium), slow and memory-hard so that a stolen database does not give
// them away; hashes of the older salted, iterated SHA-256 are still checked.
#pragma once
#include <cstddef>
#include <string>

namespace PasswordHash {

// Argon2id cost: 3 passes over 12 MiB, one lane. About 30 ms of one core per
// hash on a current server (70 ms on a busy one): a login stays quick and the
// hashes run on several worker threads, while an offline guesser pays the same
// for every guess. Stored inside each hash, so they can be raised later.
constexpr unsigned long long kPasses = 3;
constexpr size_t kMemoryBytes = size_t(12) << 20;

// Rounds of the older SHA-256 hashes; 0 in the store marks an Argon2id hash.
constexpr int kLegacyRounds = 5000;

// A new Argon2id hash in libsodium's text form ("$argon2id$v=19$m=...", with
// its own random salt); false when the memory cannot be had.
bool make(const std::string& password, std::string& hash);

enum class Check {
    Wrong,
    Right,
    RightButOld, // right, under an older scheme or cost: to be hashed again
};
// Checks a password against what the store keeps: an Argon2id text when
// rounds is 0, else a SHA-256 digest of salt and password after rounds rounds.
// Takes the same time wherever a wrong password differs.
Check check(const std::string& password, const std::string& salt, const std::string& hash, int rounds);

// 16 fresh random bytes.
std::string newSalt();
// The older 32-byte digest of salt and password after rounds rounds (at least 1).
std::string digest(const std::string& salt, const std::string& password, int rounds);

} // namespace PasswordHash

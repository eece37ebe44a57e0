// password_hash.h -- players' passwords are kept only as a salted, iterated
// SHA-256: a stolen database does not give them away.
#pragma once
#include <string>

namespace PasswordHash {

// SHA-256 rounds for new hashes; stored beside each hash, so it may grow.
constexpr int kRounds = 5000;

// 16 fresh random bytes.
std::string newSalt();
// The 32-byte digest of salt and password after rounds rounds (at least 1).
std::string digest(const std::string& salt, const std::string& password, int rounds);
// Whether the password gives the stored digest; the comparison takes the same
// time wherever the first difference lies.
bool matches(const std::string& salt, const std::string& password, int rounds, const std::string& stored);

} // namespace PasswordHash

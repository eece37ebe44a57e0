// wire.h -- the forms texts take between the game and the service: URL-safe
// base64, enciphered payloads, the framed answer, the request key and the
// 14-digit dates.
#pragma once
#include <cstdint>
#include <string>

namespace Wire {

// base64 with '/', '=' and '+' exchanged for '-', '_' and '.'; false for empty bytes.
bool toUrlSafe(const std::string& bytes, std::string& text);
// The reverse; false for empty text or text outside the URL-safe alphabet.
bool fromUrlSafe(const std::string& text, std::string& bytes);

// Enciphers under key and makes the result URL-safe; false on failure.
bool seal(const std::string& plain, const std::string& key, std::string& text);
// Decodes URL-safe text and deciphers it under key; false when either fails.
bool open(const std::string& text, const std::string& key, std::string& plain);

// "-=[" + status + "]=-": an answer without payload.
std::string framed(const std::string& status);
// "-=[" + status + ":" + sealed payload + "]=-"; the bare status when sealing fails.
std::string framed(const std::string& status, const std::string& payload, const std::string& key);

// The player's identity as the request key carries it.
struct RequestKey {
    std::string version;
    std::string nickname;
    std::string password;
};
// Opens the key text and splits "[version\nnickname=password]"; false when it
// does not open or is not of that form. Nickname and password are not judged here.
bool parseRequestKey(const std::string& text, const std::string& gameKey, RequestKey& key);
// The key text a game would send for these values (also used by the tests).
bool makeRequestKey(const RequestKey& key, const std::string& gameKey, std::string& text);

// A nickname the service takes: 1 to 31 bytes, no control byte, no '=' (it
// ends the nickname in the key), no 0xA7 (it separates the ranking's names).
bool isValidNickname(const std::string& nickname);
// A password the game can hold: 1 to 31 bytes, no NUL.
bool isValidPassword(const std::string& password);
// A password a new player may sign up with: one the game can hold that the
// upload's lines also carry. A line feed ends the password line, and every
// upload of its owner would be refused.
bool isClaimablePassword(const std::string& password);

// The current UTC time as YYYYMMDDhhmmss.
std::string currentDate();
// A number as exactly 8 lower-case hexadecimal digits.
std::string hex8(uint32_t value);
// Exactly 8 hexadecimal digits (either case) as a number; false otherwise.
bool parseHex8(const std::string& text, uint32_t& value);

} // namespace Wire

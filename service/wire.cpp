// wire.cpp -- URL-safe base64, sealed payloads, framing and the request key.
#include "service/wire.h"

#include "engine/core/strings.h"
#include "engine/data/cipher.h"

#include <cstdio>
#include <ctime>

namespace Wire {
namespace {

// The marks framed puts around every answer; the status goes between them, followed by ":" and the
// sealed payload when there is one.
constexpr const char* kOpen = "-=[";
constexpr const char* kClose = "]=-";

// The URL-safe alphabet: base64's letters and digits, '-', '_' and '.'.
bool isUrlSafeChar(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

// Every from[i] in text becomes to[i].
void exchangeChars(std::string& text, const char (&from)[4], const char (&to)[4])
{
    // Each character is compared against the three from-characters and replaced by the first that
    // matches; the break stops a replaced character from matching a later entry. For example, with
    // "/=+" to "-_.", "a/b=" becomes "a-b_".
    for (char& c : text)
        for (int i = 0; i < 3; ++i)
            if (c == from[i]) {
                c = to[i];
                break;
            }
}

} // namespace

bool toUrlSafe(const std::string& bytes, std::string& text)
{
    if (!Strings::base64Encode(bytes, text))
        return false;
    // Swaps the three base64 characters that cannot stand in a URL unescaped for ones that can;
    // fromUrlSafe undoes this swap.
    exchangeChars(text, "/=+", "-_.");
    return true;
}

bool fromUrlSafe(const std::string& text, std::string& bytes)
{
    bytes.clear();
    // Any character outside the alphabet is refused before the swap, so a raw '/', '+' or '=' in
    // the input fails here instead of reaching the decoder.
    for (char c : text)
        if (!isUrlSafeChar(static_cast<unsigned char>(c)))
            return false;
    std::string base64 = text;
    exchangeChars(base64, "-_.", "/=+");
    // Both empty text and text that decodes to no bytes count as failure.
    return !base64.empty() && Strings::base64Decode(base64, bytes) && !bytes.empty();
}

bool seal(const std::string& plain, const std::string& key, std::string& text)
{
    std::string cipher;
    text.clear();
    // If encryption fails, text stays empty because it was cleared first.
    return Cipher::encrypt(plain, key, cipher) && toUrlSafe(cipher, text);
}

bool open(const std::string& text, const std::string& key, std::string& plain)
{
    std::string cipher;
    plain.clear();
    // If decoding or deciphering fails, plain stays empty because it was cleared first.
    return fromUrlSafe(text, cipher) && Cipher::decrypt(cipher, key, plain);
}

std::string framed(const std::string& status)
{
    return kOpen + status + kClose;
}

std::string framed(const std::string& status, const std::string& payload, const std::string& key)
{
    std::string sealed;
    // If sealing fails, the client receives the bare status with no payload.
    if (!seal(payload, key, sealed))
        return framed(status);
    return kOpen + status + ":" + sealed + kClose;
}

bool parseRequestKey(const std::string& text, const std::string& gameKey, RequestKey& key)
{
    std::string plain;
    if (!open(text, gameKey, plain))
        return false;
    // Four bytes is the shortest form, "[\n=]", which parses to an empty version, nickname and
    // password; whether those values are valid is checked elsewhere.
    if (plain.size() < 4 || plain.front() != '[' || plain.back() != ']')
        return false;
    std::string inner = plain.substr(1, plain.size() - 2);
    // The first line feed separates version from identity, and the first '=' after it separates
    // nickname from password. So the password may hold '=' or further line feeds, but the nickname
    // cannot hold '='.
    size_t newline = inner.find('\n');
    if (newline == std::string::npos)
        return false;
    std::string identity = inner.substr(newline + 1);
    size_t equals = identity.find('=');
    if (equals == std::string::npos)
        return false;
    key.version = inner.substr(0, newline);
    key.nickname = identity.substr(0, equals);
    key.password = identity.substr(equals + 1);
    return true;
}

bool makeRequestKey(const RequestKey& key, const std::string& gameKey, std::string& text)
{
    // Builds the exact form that parseRequestKey splits.
    return seal("[" + key.version + "\n" + key.nickname + "=" + key.password + "]", gameKey, text);
}

bool isValidNickname(const std::string& nickname)
{
    if (nickname.empty() || nickname.size() > 31)
        return false;
    for (unsigned char c : nickname)
        if (c < 0x20 || c == 0x7F || c == '=' || c == 0xA7)
            return false;
    return true;
}

bool isValidPassword(const std::string& password)
{
    return !password.empty() && password.size() <= 31 && password.find('\0') == std::string::npos;
}

bool isClaimablePassword(const std::string& password)
{
    return isValidPassword(password) && password.find('\n') == std::string::npos;
}

std::string currentDate()
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r is the POSIX thread-safe variant of gmtime and fills utc in place.
    gmtime_r(&now, &utc);
    char text[32];
    // Writes a four-digit year followed by two digits each for month, day, hour, minute and
    // second, which is 14 characters.
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return std::string(text, 14);
}

std::string hex8(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

bool parseHex8(const std::string& text, uint32_t& value)
{
    if (text.size() != 8)
        return false;
    value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        // Each digit shifts in four bits. Eight digits fill exactly 32 bits, so nothing is lost;
        // for example, "0000001f" gives 31.
        value = (value << 4) | uint32_t(digit);
    }
    return true;
}

} // namespace Wire

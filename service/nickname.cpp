// nickname.cpp -- the look-alike bytes a new nickname may not hold.
#include "service/nickname.h"

namespace Nickname {

std::string whyNotClaimable(const std::string& nickname)
{
    if (!nickname.empty() && (nickname.front() == ' ' || nickname.back() == ' '))
        return "space at an end";
    for (unsigned char c : nickname) {
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return "control byte";
        // Both are invisible or blank on screen: "Al\xADice" would show as "Alice".
        if (c == 0xA0)
            return "no-break space";
        if (c == 0xAD)
            return "soft hyphen";
    }
    return "";
}

} // namespace Nickname

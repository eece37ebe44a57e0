// nickname.h -- which nicknames a new player may claim: none that only looks
// like another one in the ranking.
#pragma once
#include <string>

namespace Nickname {

// Whether a new player may claim the nickname: no space at either end, no
// control byte (0x00-0x1F, 0x7F, 0x80-0x9F), no no-break space (0xA0), no soft
// hyphen (0xAD). Nicknames claimed before this rule keep working. Why not, in
// a few words, for the log; empty when it may be claimed.
std::string whyNotClaimable(const std::string& nickname);

} // namespace Nickname

// Feeds arbitrary bytes to the reading of the web service's answers: the
// framing with its status and enciphered payload, and the ranking table read
// both from the raw bytes and from the decoded status, as the screen does.
#include "engine/core/strings.h"
#include "game/ranking.h"
#include "game/web_service.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Game::RankingTable table;
    Game::readRankingTable(bytes, table);

    std::string answer = bytes;
    std::string status;
    if (Game::parseServiceResponse(answer, status)) {
        Game::fromUrlSafe(status);
        Strings::base64DecodeInPlace(status);
    }
    Game::readRankingTable(status, table);
    return 0;
}

// Feeds arbitrary plain records to the save loader, enciphered as the file
// holds them: short, long, older-layout and damaged records must all leave a
// usable record, and nothing may be read outside the given bytes.
#include "engine/data/cipher.h"
#include "game/context.h"
#include "game/game_key.h"
#include "game/save_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static GameContext* const ctx = [] {
        // Saves the loader writes go to a folder of the run's own.
        static char folder[] = "/tmp/tmelquist-save-fuzz-XXXXXX";
        if (mkdtemp(folder) != nullptr)
            Game::setSaveFolder(std::string(folder) + "/");
        return new GameContext;
    }();
    std::string buffer;
    if (!Cipher::encrypt(std::string(reinterpret_cast<const char*>(data), size), Game::gameKey(), buffer))
        return 0;
    Game::loadSave(*ctx, buffer);
    // Whatever came in, the record in memory is a valid one.
    if (std::memcmp(ctx->gameState.stateTag, kStateTag, sizeof kStateTag) != 0 || ctx->gameState.password[0] != 0)
        std::abort();
    return 0;
}

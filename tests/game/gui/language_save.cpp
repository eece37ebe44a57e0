// language_save.cpp -- the save of a player who has chosen a language,
// written by the game's own code.
#include "language_save.h"

#include "game/context.h"
#include "game/save_file.h"
#include "game/texts.h"

#include <cstring>
#include <filesystem>
#include <memory>

namespace GameTest {

bool writeLanguageSave(const std::string& folder, const char* language)
{
    Game::setPackFolder(folder);
    Game::setSaveFolder(folder);
    auto ctx = std::make_unique<GameContext>();
    Game::resetSave(*ctx);
    std::strncpy(ctx->gameState.language, language, 2);
    ctx->gameState.identitySet = 1;
    Game::writeSave(*ctx);
    Game::setSaveFolder("");
    Game::setPackFolder("");
    return std::filesystem::exists(folder + "save.bin");
}

} // namespace GameTest

// game_setup.h -- what the benchmarks that run the real game need: the packs
// the build made, and a save folder of their own holding a returning player's
// save (language chosen, identity set), so start-up goes straight to the logo.
#pragma once
#include "engine/core/app.h"
#include "game/context.h"
#include "game/save_file.h"
#include "game/texts.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace BenchGame {

// The build folder holding pack00.bin and the theme packs: the one above the
// benchmark programs, unless TM_BENCH_PACKS names another. Empty when missing.
inline std::string packFolder()
{
    const char* set = std::getenv("TM_BENCH_PACKS");
    std::string folder = set && *set ? std::string(set) : App::directory() + "..";
    if (folder.back() != '/')
        folder += '/';
    return std::filesystem::exists(folder + "pack00.bin") ? folder : std::string();
}

// A folder of its own under the system's temporary folder holding the save
// of a player who has played before; removed with everything in it at the end.
class SaveFolder {
public:
    SaveFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tm-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        path_ = pattern + "/";
        Game::setSaveFolder(path_);
        auto ctx = std::make_unique<GameContext>();
        Game::resetSave(*ctx);
        std::strcpy(ctx->gameState.language, "en");
        ctx->gameState.identitySet = 1;
        Game::writeSave(*ctx);
    }
    ~SaveFolder() { remove(); }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    // The folder, ending in '/'; empty when it could not be made.
    const std::string& path() const { return path_; }
    void remove()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
        path_.clear();
    }

private:
    std::string path_;
};

// Points the game at the packs (the common one is opened from the working
// folder) and at the save folder.
inline bool useFolders(const std::string& packs, const std::string& saves)
{
    Game::setPackFolder(packs);
    Game::setSaveFolder(saves);
    return !packs.empty() && chdir(packs.c_str()) == 0;
}

} // namespace BenchGame

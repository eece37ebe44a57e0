// context.h -- the one record of the game's lasting state: the current screen
// and play step, timers, settings of the run, and the saved blocks.
#pragma once
#include "engine/core/ini_table.h"
#include "engine/core/joystick.h"
#include "engine/core/keyboard.h"
#include "engine/core/timer.h"
#include "engine/data/pack_reader.h"
#include "engine/data/tcp_client.h"
#include "engine/graphics/font.h"
#include "engine/graphics/texture.h"
#include "engine/sound/sound.h"
#include "game/game_types.h"
#include "game/save_record.h"

#include <cstdint>
#include <map>
#include <string>

// The saved blocks (board, pieces, score, statistics, the high-score tables)
// form the base, so play and the save record work on them without a window
// or an audio device.
struct GameContext : SaveBlocks {
    // Members start with their values after construction; the board is empty.
    GameContext();

    Font font;                              // every text picture is rendered with it
    PlayState playState = PlayState::Spawn;
    int32_t menuCursor = 0;                 // 1-based; the menu turns 0 into 1
    GameScreen screen = GameScreen::PreloadStart;
    Timer frameTimer;                       // play-time accounting, once a frame
    uint32_t runningMs = 0;                 // not yet moved into the seconds counters
    uint32_t normalPlayMs = 0;
    uint32_t miniPlayMs = 0;
    bool musicOn = true;                    // not saved
    bool soundsOn = true;
    Sound sounds[kGameSoundCount];          // indexed by GameSound
    PackReader themeReader;                 // keeps the current theme pack open
    std::string resourceBuffer;             // last resource read from the theme pack
    int32_t resourceLength = 0;
    Timer screenTimer;                      // time on the current screen or play step
    Joystick joystick;
    Keyboard keyboard;
    TcpClient tcpClient;                    // the web-service exchanges
    IniTable texts;                         // localized texts; empty until first looked up
    std::string serviceHost;
    std::string serverMessage;
    std::string serverMessageLanguage;      // the language code the message was asked in
    bool testMode = false;                  // hidden modes: never saved
    bool freezeUnlocked = false;
    uint8_t keyCodes[kGameKeyCount] = {};   // virtual-key code of each GameKey
    Texture textures[kTextureSlotCount];    // pictures of the game, indexed by TextureSlot
    int32_t challengeColumn = 0;            // cursor of the challenges grid
    int32_t challengeRow = 0;
    int32_t selectedChallenge = 0;
    std::map<std::string, std::string> achievements;  // "%d.pts", "%d.hidden"

    // Once-per-run loading: the theme pack is opened by the first theme read
    // of the run, the common pack's media are read once, and the preload
    // runs in steps 0..18 (19 when done) with its progress 0..100.
    bool themePackOpened = false;
    bool commonPackLoaded = false;
    int32_t preloadStep = 0;
    int32_t preloadProgress = 0;
};

namespace Game {

// The game's one context, created on first use and never destroyed.
GameContext& context();

} // namespace Game

// game_types.h -- the numbers the game's modules share: screens, the steps of
// a falling piece, the twelve game keys, sounds, picture slots, challenges,
// features and play popups.
#pragma once
#include <cstdint>

// The game's screens. Even values from 4 on are entry steps that last one
// frame and lead to the odd screen after them; 1 to 3 lead into 4.
enum class GameScreen : int32_t {
    PreloadStart = 1,
    Preloading = 2,
    Logo = 3,
    MenuEnter = 4,
    Menu = 5,
    PlayEnter = 6,
    Playing = 7,
    Score203Enter = 8,
    Score203 = 9,
    GameOverEnter = 10,
    GameOver = 11,
    HighScoresEnter = 12,
    HighScores = 13,
    GeneralStatsEnter = 14,
    GeneralStats = 15,
    LastGameStatsEnter = 16,
    LastGameStats = 17,
    ChallengesEnter = 18,
    Challenges = 19,
    ThemesEnter = 20,
    Themes = 21,
    HelpEnter = 22,
    Help = 23,
    DownloadEnter = 24,
    Download = 25,
    UploadEnter = 26,
    Upload = 27,
    RankingEnter = 28,
    Ranking = 29,
    LanguageEnter = 30,
    Language = 31,
    PadSetupEnter = 32,
    PadSetup = 33,
};

// The steps of one piece: enter, fall, lock, blink the full rows, clear them.
enum class PlayState : int32_t {
    Spawn = 0,
    Falling = 1,
    Landed = 2,
    RowFlash = 3,
    ClearRows = 4,
};

// The twelve logical keys every screen asks through Game::queryKey.
enum class GameKey : int32_t {
    SoundCycle = 0,
    SoundOn = 1,
    Back = 2,
    Confirm = 3,
    PrevColour = 4,
    NextColour = 5,
    Start = 6,
    Special = 7,
    Up = 8,
    Down = 9,
    Left = 10,
    Right = 11,
};
constexpr int kGameKeyCount = 12;

// The six sounds, each from the common pack entry of the same name.
enum class GameSound : int32_t {
    Achiev = 0,      // "wavAchiev"
    TMelquist = 1,   // "wavTMelquist"
    GameOver = 2,    // "wavGameOver"
    Combo = 3,       // "wavCombo"
    Lines = 4,       // "wavLines"
    Music = 5,       // "modMusic"
};
constexpr int kGameSoundCount = 6;

// The picture slots of the context.
enum class TextureSlot : int32_t {
    Icons = 0,
    Border = 1,
    MenuText = 2,          // 2..21: menu entry e at 2 + e - 1
    Popup = 22,            // 22..26: popup kind k at 21 + k
    GameOverText = 27,
    RunningCharacter = 28,
    AudioIcons = 29,
    BgAchiev = 30,
    BgGameover = 31,
    BgHelp = 32,
    BgMini = 33,
    BgNormal = 34,
    BgScores = 35,
    BgStats = 36,
    BgThemes = 37,
    BgTitle = 38,
    BgLogo = 39,
    ScratchText = 40,
};
constexpr int kTextureSlotCount = 41;

// The twelve challenges, each completed once.
enum class Challenge : int32_t {
    Combo5 = 1,
    Score200000 = 2,
    TenHoursEach = 3,
    FirstMiniGame = 4,
    MiniCombo3 = 5,
    Quad = 6,
    TopOfBothTables = 7,
    Blocks5000 = 8,
    FirstGameOver = 9,
    TwoQuadsInARow = 10,
    AllHighScores = 11,
    NormalToMini50000 = 12,
};

// The four features that unlock with progress.
enum class Feature : int32_t {
    Challenges = 1,
    Statistics = 2,
    Mini = 3,
    Themes = 4,
};

// The five short popups that zoom in over the board.
enum class PlayPopup : int32_t {
    RandomStart = 1,
    SpeedUp = 2,
    Combo = 3,
    Quad = 4,
    FullClear = 5,
};

// The number behind any of the enumerations above.
template <typename E>
constexpr int32_t valueOf(E e) { return static_cast<int32_t>(e); }

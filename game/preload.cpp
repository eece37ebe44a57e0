// preload.cpp -- the common pack read once per run, then nineteen steps that
// fill the texture slots from the theme pack and render the menu texts.
#include "game/preload.h"

#include "engine/core/app.h"
#include "engine/data/pack_reader.h"
#include "game/context.h"
#include "game/draw.h"
#include "game/save_file.h"
#include "game/text_canvas.h"
#include "game/texts.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Game {
namespace {

constexpr int kPng = 0;
constexpr int kJpeg = 1;
constexpr int kPc = 2;
constexpr uint32_t kMusicVolume = 66;

// The menu texts of slots 2..21, in menu order.
const char* const kMenuKeys[20] = {
    "menu.new",    "menu.newNormal", "menu.newMini",     "menu.continue",  "menu.scores",
    "menu.stats",  "menu.statsGen",  "menu.statsLast",   "menu.chlg",      "menu.opts",
    "menu.help",   "menu.pad",       "menu.themes",      "menu.lng",       "menu.online",
    "menu.onlineRank", "menu.onlineSet", "menu.onlineGet", "menu.onlineId", "menu.quit",
};

// The sound effects of the common pack, in reading order.
struct Effect {
    const char* entry;
    GameSound sound;
};
const Effect kEffects[] = {
    {"wavAchiev", GameSound::Achiev},   {"wavLines", GameSound::Lines},
    {"wavCombo", GameSound::Combo},     {"wavTMelquist", GameSound::TMelquist},
    {"wavGameOver", GameSound::GameOver},
};

Texture& slot(GameContext& ctx, int32_t i) { return ctx.textures[i]; }
Texture& slot(GameContext& ctx, TextureSlot s) { return ctx.textures[valueOf(s)]; }

const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

std::string background(const char* key)
{
    return std::string(key) + (App::platform() == kPc ? "-win32" : "");
}

void fatal(GameContext& ctx, const char* key)
{
    App::infoBox(text(ctx, "packError"), text(ctx, key));
    App::quitWithStatus(kPackErrorStatus);
}

// The achievement map from the text of "achievList" (empty: no achievements).
void fillAchievements(GameContext& ctx, const std::string& list)
{
    ctx.achievements.clear();
    size_t start = 0;
    for (size_t end = list.find('\n'); end != std::string::npos; end = list.find('\n', start)) {
        const std::string line = list.substr(start, end - start);
        start = end + 1;
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == line.size())
            continue;
        ctx.achievements.emplace(line.substr(0, eq), line.substr(eq + 1));  // the first value wins
    }
}

// The common pack is damaged: why goes to the log, the box names the file,
// and the run ends.
void commonPackDamaged(GameContext& ctx, const std::string& why)
{
    logLine("\"" + commonPackPath() + "\" is damaged: " + why + ".");
    fatal(ctx, "packError.commonData");
}

// What the log says of an entry the game did not get from the pack: one it
// lacks, one it lists empty, or one it lists but cannot give.
std::string entryFault(const PackReader& pack, const std::string& name, EntryRead read)
{
    if (read == EntryRead::Damaged)
        return "its entry \"" + name + "\" cannot be read";
    return pack.entry(name) ? "its entry \"" + name + "\" is empty" : "it lacks its entry \"" + name + "\"";
}

// The entries the game cannot run without: a game with no font has no word
// anywhere, and one without a text table shows its keys for words. Both
// tables count, since the player may switch to the other language later.
bool required(const std::string& name) { return name == "font" || name == "local.fr" || name == "local.en"; }

// The common pack's entries besides its id, read whole before any is used.
// One the pack lists but cannot give is damage, which ends the start,
// whichever it is; one it lacks (or holds empty) ends it too when the game
// cannot run without it, and the game goes without the others (achievement
// list, audio icons, music, sounds). False after the box.
bool readCommonMedia(GameContext& ctx, PackReader& pack, std::map<std::string, std::string>& media)
{
    std::vector<std::string> names = {"font", "achievList", "audioIcons", "modMusic"};
    for (const Effect& e : kEffects)
        names.push_back(e.entry);
    names.insert(names.end(), {"local.fr", "local.en"});
    for (const std::string& name : names) {
        const EntryRead read = readPackEntry(pack, name, media[name]);
        if (read == EntryRead::Damaged || (read == EntryRead::Absent && required(name))) {
            commonPackDamaged(ctx, entryFault(pack, name, read));
            return false;
        }
    }
    return true;
}

// The common pack's media, the pack closed again on return. False when the
// pack is missing, damaged or not ours (the run ends); failed is set when a
// medium did not load, and stage then names the one that failed.
bool loadCommon(GameContext& ctx, const char*& stage, bool& failed)
{
    PackReader pack;
    stage = "open";
    if (!pack.open(commonPackPath())) {
        fatal(ctx, "packError.common");
        return false;
    }
    stage = "id";
    switch (checkPackId(pack, 0)) {
    case PackId::Ours:
        break;
    case PackId::Other:
        fatal(ctx, "packError.commonId");
        return false;
    case PackId::Unreadable: {
        std::string id;
        commonPackDamaged(ctx, entryFault(pack, "id", readPackEntry(pack, "id", id)));
        return false;
    }
    }
    std::map<std::string, std::string> media;
    if (!readCommonMedia(ctx, pack, media))
        return false;

    stage = "font";
    if (!ctx.font.load(media["font"], true)) {
        failed = true;
        return true;
    }
    ctx.font.setSize(20);
    stage = "achiev";
    fillAchievements(ctx, media["achievList"]);
    stage = "audio";
    const std::string& icons = media["audioIcons"];
    if (!icons.empty()) {
        Texture& texture = slot(ctx, TextureSlot::AudioIcons);
        if (!texture.loadFromMemory(bytes(icons), uint32_t(icons.size()), kPng)) {
            failed = true;
            return true;
        }
        texture.upload();
    }
    stage = "mod";
    const std::string& module = media["modMusic"];
    if (!module.empty()) {
        Sound& music = ctx.sounds[valueOf(GameSound::Music)];
        if (music.loadModFromMemory(bytes(module), uint32_t(module.size()))) {
            music.setLoop(1);
            music.play();
            music.setVolume(kMusicVolume);
        } else {
            failed = true;  // the effects are not read; the stage stays "mod"
            return true;
        }
    }
    stage = "wav";
    for (const Effect& e : kEffects) {
        const std::string& wav = media[e.entry];
        if (!wav.empty())
            ctx.sounds[valueOf(e.sound)].loadWavFromMemory(bytes(wav), uint32_t(wav.size()));
    }
    return true;
}

// Reads a theme entry into a slot; false when it is missing or does not decode.
bool loadSlot(GameContext& ctx, int32_t i, const std::string& key, int type)
{
    if (!loadThemeResourceOnce(ctx, key))
        return false;
    return slot(ctx, i).loadFromMemory(resourceData(ctx), uint32_t(resourceSize(ctx)), type);
}

bool loadSlot(GameContext& ctx, TextureSlot s, const std::string& key, int type)
{
    return loadSlot(ctx, valueOf(s), key, type);
}

// The menu texts, white over a black shadow offset to the left and down.
bool renderMenuTexts(GameContext& ctx)
{
    const bool pc = App::platform() == kPc;
    const int size = pc ? 30 : 15;
    const int offset = pc ? 4 : 2;
    for (int i = 0; i < 20; ++i) {
        const std::string caption = text(ctx, kMenuKeys[i]);
        ctx.font.setSize(size);
        int w = 0, h = 0;
        ctx.font.measureText(caption.c_str(), &w, &h);
        TextCanvas canvas(ctx.font, int(textureSize(uint32_t(w + offset))), int(textureSize(uint32_t(h + offset))));
        canvas.shadowed(caption, size, 0, offset, offset, 0);
        if (!canvas.into(slot(ctx, valueOf(TextureSlot::MenuText) + i)))
            return false;
    }
    return true;
}

// What became of a step: done, a picture of the theme pack missing or not
// decoding (the pack's fault), or another failure.
enum class Step { Done, ThemeFailed, Failed };

Step picture(bool loaded) { return loaded ? Step::Done : Step::ThemeFailed; }

// One step of the preload.
Step runStep(GameContext& ctx, int32_t step)
{
    switch (step) {
    case 0:
        return picture(loadSlot(ctx, TextureSlot::BgGameover, background("bgGameover"), kJpeg) &&
                       loadSlot(ctx, TextureSlot::Border, "border50x50", kPng));
    case 1:
        if (!loadSlot(ctx, TextureSlot::BgLogo, background("bgLogo"), kJpeg))
            return Step::ThemeFailed;
        slot(ctx, TextureSlot::BgLogo).upload();  // shown while the rest loads
        return Step::Done;
    case 2:
        return picture(loadSlot(ctx, TextureSlot::Icons, "icons", kJpeg));
    case 3:
        return renderMenuTexts(ctx) ? Step::Done : Step::Failed;
    case 4:
        for (int n = 1; n <= 5; ++n) {
            char key[16];
            std::snprintf(key, sizeof key, "e0%d", n);
            if (!loadSlot(ctx, valueOf(TextureSlot::Popup) - 1 + n, key, kPng))
                return Step::ThemeFailed;
        }
        return Step::Done;
    case 5:
        return picture(loadSlot(ctx, TextureSlot::GameOverText, "gameoverText", kPng));
    case 6:
        return picture(loadSlot(ctx, TextureSlot::BgAchiev, background("bgAchiev"), kJpeg));
    case 7:
    case 8:
        return picture(loadSlot(ctx, TextureSlot::BgHelp, background("bgHelp"), kJpeg));
    case 9:
        return picture(loadSlot(ctx, TextureSlot::BgMini, background("bgMini"), kJpeg));
    case 10:
        return picture(loadSlot(ctx, TextureSlot::BgNormal, background("bgNormal"), kJpeg));
    case 11:
        return picture(loadSlot(ctx, TextureSlot::BgScores, background("bgScores"), kJpeg));
    case 12:
        return picture(loadSlot(ctx, TextureSlot::BgStats, background("bgStats"), kJpeg));
    case 13:
        return picture(loadSlot(ctx, TextureSlot::BgThemes, background("bgThemes"), kJpeg));
    case 14:
        return picture(loadSlot(ctx, TextureSlot::BgTitle, background("bgTitle"), kJpeg));
    case 17:
        return picture(loadSlot(ctx, TextureSlot::RunningCharacter, "animCharac", kPng));
    case 18:
        for (int i = 0; i < valueOf(TextureSlot::ScratchText); ++i)
            slot(ctx, i).upload();
        return Step::Done;
    default:
        return Step::Done;
    }
}

// One step, with every picture of the preload from one theme: a theme other
// than 1 that fails a step, by a picture missing or one that does not decode,
// is a pack that fails as a whole. Theme 1 takes its place and the preload
// starts again from step 0, so that no picture of the failed theme stays.
// Theme 1 has nothing to give way to: its failure is the caller's to report.
Step runStepInOneTheme(GameContext& ctx)
{
    const int theme = themeNumber(ctx);
    const Step result = runStep(ctx, ctx.preloadStep);
    if (theme == 1 || App::quitting())
        return result;
    // A picture that could not be read has given way already, box included.
    const bool gaveWay = themeNumber(ctx) != theme;
    if (result != Step::ThemeFailed && !gaveWay)
        return result;
    if (!gaveWay) {
        giveWayToThemeOne(ctx);
        loadThemeResource(ctx, "", true);
    }
    ctx.preloadStep = 0;
    return runStep(ctx, 0);
}

} // namespace

int32_t preload(GameContext& ctx, bool restart, bool query)
{
    if (query)
        return ctx.preloadProgress;
    if (restart) {
        ctx.preloadStep = 0;
        ctx.preloadProgress = 0;
    }
    bool failed = false;
    const char* stage = "";
    if (!ctx.commonPackLoaded) {
        ctx.commonPackLoaded = true;
        if (!loadCommon(ctx, stage, failed))
            return 0;
    }
    if (!failed && ctx.preloadStep >= 0 && ctx.preloadStep < kPreloadSteps) {
        const Step result = runStepInOneTheme(ctx);
        if (result == Step::ThemeFailed) {
            // Only theme 1 gets here: the box names its file, whatever the step.
            themeOneFailed(ctx, "packError.firstData");
            return 0;
        }
        failed = result == Step::Failed;
    }
    if (ctx.preloadStep >= kPreloadSteps)
        ctx.preloadProgress = 100;
    if (failed) {
        // A run already ending on a pack error has said so in its own box.
        if (!App::quitting()) {
            char message[128];
            int n = std::snprintf(message, sizeof message, "Preload error (S#%d).", int(ctx.preloadStep));
            if (ctx.preloadStep == 0 && n > 0 && size_t(n) < sizeof message)
                std::snprintf(message + n, sizeof message - size_t(n), ".. CS=\"%s\"", stage);
            App::infoBox(message, message);
        }
        App::quitWithStatus(kPackErrorStatus);
        return 0;
    }
    if (ctx.preloadProgress != 100) {
        ++ctx.preloadStep;
        ctx.preloadProgress = 100 * ctx.preloadStep / kPreloadSteps;
    }
    loadThemeResourceOnce(ctx, "");
    // Theme 1 with a wrong id, or one that cannot be read, delivers its
    // pictures, but the run ends.
    return App::quitting() ? 0 : ctx.preloadProgress;
}

} // namespace Game

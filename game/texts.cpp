// texts.cpp -- text lookup with lazy loading from the common pack, and the
// theme packs with their id check and fallback to theme 1.
#include "game/texts.h"

#include "engine/core/app.h"
#include "engine/data/pack_reader.h"
#include "game/context.h"

#include <algorithm>
#include <cstdio>

namespace Game {
namespace {

// The version the packs are made for; their "id" entries name it.
constexpr const char* kPackVersion = "2.82";
constexpr const char* kCommonPack = "pack00.bin";

std::string& packFolderOverride()
{
    static std::string folder;
    return folder;
}

int clampTheme(int n) { return std::clamp(n, 1, 10); }

// The texts of the boxes a pack failure or a save that cannot be written
// shows, for when no table could be read (the common pack itself may be what
// failed): never a bare key.
struct BuiltInText {
    const char* key;
    const char* text;
};
const BuiltInText kBuiltInTexts[] = {
    {"packError", "Pack error"},
    {"packError.common", "The file pack00.bin cannot be opened."},
    {"packError.commonId", "The file pack00.bin is not valid for this version."},
    {"packError.commonData", "The file pack00.bin is damaged."},
    {"packError.res", "The theme pack cannot be opened.\nThe first theme will be used instead."},
    {"packError.resId", "The theme pack is not valid for this version.\nThe first theme will be used instead."},
    {"packError.first", "The file pack01.bin cannot be opened."},
    {"packError.firstId", "The file pack01.bin is not valid for this version."},
    {"packError.firstData", "The file pack01.bin is damaged."},
    {"saveError", "Save error"},
    {"saveError.write", "Your progress cannot be saved:\nthe game cannot write its save file.\nThe save file is:"},
    {"saveError.held",
     "Your progress will not be saved: the save file\nis damaged and is left as it is.\nThe save file is:"},
};

// The built-in text of key, or the key itself when it has none.
std::string builtInText(const std::string& key)
{
    for (const BuiltInText& t : kBuiltInTexts)
        if (key == t.key)
            return t.text;
    return key;
}

std::string themePackName(int n)
{
    char name[16];
    std::snprintf(name, sizeof name, n < 10 ? "pack0%d" : "pack%d", n);
    return name;
}

// Opens theme n's pack into reader and checks its id; no messages.
bool openThemePack(PackReader& reader, int n)
{
    return reader.open(packFolder() + themePackFile(n)) && checkPackId(reader, n) == PackId::Ours;
}

void loadTexts(GameContext& ctx)
{
    char* language = ctx.gameState.language;
    language[2] = '\0';
    const std::string code = std::string(language) == "fr" ? "fr" : "en";
    // A damaged table reads as none here, as a missing one does: the
    // preload's check of the common pack ends the start on either, with its
    // box, which this lookup then fills from what is still readable.
    PackReader reader;
    std::string local;
    if (reader.open(commonPackPath()) && checkPackId(reader, 0) == PackId::Ours &&
        readPackEntry(reader, "local." + code, local) == EntryRead::Read)
        ctx.texts.parse(local);
    reader.close();
}

void packError(GameContext& ctx, const char* key)
{
    App::infoBox(text(ctx, "packError"), text(ctx, key));
}

} // namespace

std::string textWithDefault(GameContext& ctx, const std::string& key, const std::string& def)
{
    if (ctx.texts.isEmpty())
        loadTexts(ctx);
    std::string out = ctx.texts.value(std::string(), key, def);
    std::replace(out.begin(), out.end(), '\xA7', '\n');
    return out;
}

std::string text(GameContext& ctx, const std::string& key) { return textWithDefault(ctx, key, builtInText(key)); }

std::string packIdText(int n)
{
    char id[32];
    if (n == 0)
        std::snprintf(id, sizeof id, "common v%s\r\n", kPackVersion);
    else
        std::snprintf(id, sizeof id, "%s v%s\r\n", themePackName(clampTheme(n)).c_str(), kPackVersion);
    return id;
}

std::string themePackFile(int n) { return themePackName(clampTheme(n)) + ".bin"; }

std::string commonPackPath() { return packFolder() + kCommonPack; }

std::string packFolder()
{
    const std::string& folder = packFolderOverride();
    return folder.empty() ? App::directory() : folder;
}

void setPackFolder(const std::string& folder)
{
    packFolderOverride() = folder;
    if (!folder.empty() && folder.back() != '/')
        packFolderOverride() += '/';
}

bool loadThemeResource(GameContext& ctx, const std::string& key, bool reopen)
{
    ctx.resourceBuffer.clear();
    ctx.resourceBuffer.shrink_to_fit();
    ctx.resourceLength = 0;
    const int n = themeNumber(ctx);
    if (reopen) {
        const bool opened = ctx.themeReader.open(packFolder() + themePackFile(n));
        // An id that cannot be read is damage, not another version.
        const PackId id = opened ? checkPackId(ctx.themeReader, n) : PackId::Unreadable;
        if (id != PackId::Ours && n != 1) {
            if (id == PackId::Other) {
                packError(ctx, "packError.resId");
                ctx.gameState.themePack = 1;
            } else {
                giveWayToThemeOne(ctx);
            }
            return loadThemeResource(ctx, key, true);
        }
        // Theme 1 is the last resort: the run ends, but a pack that opened
        // still delivers what it holds.
        if (!opened)
            themeOneFailed(ctx, "packError.first");
        else if (id != PackId::Ours)
            themeOneFailed(ctx, id == PackId::Other ? "packError.firstId" : "packError.firstData");
    }
    if (key.empty())
        return false;
    std::string data;
    if (readPackEntry(ctx.themeReader, key, data) != EntryRead::Read) {
        // A theme whose contents cannot be read is as unusable as one that
        // does not open: theme 1 takes its place. Theme 1 itself has no
        // fallback; its caller reports the missing resource (themeOneFailed).
        if (n != 1) {
            giveWayToThemeOne(ctx);
            return loadThemeResource(ctx, key, true);
        }
        return false;
    }
    ctx.resourceBuffer = std::move(data);
    ctx.resourceLength = int32_t(ctx.resourceBuffer.size());
    return true;
}

int themeNumber(const GameContext& ctx) { return clampTheme(ctx.gameState.themePack); }

void themeOneFailed(GameContext& ctx, const char* key)
{
    // A failure found after the run began to end on a pack error (an entry
    // that cannot be read from a pack that did not open) adds no box.
    if (!App::quitting())
        packError(ctx, key);
    App::quitWithStatus(kPackErrorStatus);
}

void giveWayToThemeOne(GameContext& ctx)
{
    packError(ctx, "packError.res");
    ctx.gameState.themePack = 1;
}

bool loadThemeResourceOnce(GameContext& ctx, const std::string& key)
{
    const bool first = !ctx.themePackOpened;
    ctx.themePackOpened = true;
    return loadThemeResource(ctx, key, first);
}

const uint8_t* resourceData(const GameContext& ctx)
{
    return reinterpret_cast<const uint8_t*>(ctx.resourceBuffer.data());
}

int32_t resourceSize(const GameContext& ctx) { return ctx.resourceLength; }

EntryRead readPackEntry(PackReader& pack, const std::string& name, std::string& data)
{
    data.clear();
    const PackEntry* listed = pack.entry(name);
    if (!listed || (listed->size == 0 && listed->blockCount == 0))
        return EntryRead::Absent;
    // A lowered block count reads as a true but shorter entry: still damage.
    if (!pack.readEntry(name, data) || data.size() != listed->size) {
        data.clear();
        return EntryRead::Damaged;
    }
    return EntryRead::Read;
}

PackId checkPackId(PackReader& pack, int n)
{
    std::string id;
    if (readPackEntry(pack, "id", id) != EntryRead::Read)
        return PackId::Unreadable;
    return id == packIdText(n) ? PackId::Ours : PackId::Other;
}

void readPackResource(int n, const std::string& key, std::string& out)
{
    out.clear();
    if (n < 1 || n > 10 || key.empty())
        return;
    PackReader reader;
    if (openThemePack(reader, n))
        readPackEntry(reader, key, out);
}

} // namespace Game

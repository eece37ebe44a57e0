// texts.h -- the localized texts of the common pack, looked up by key, and the
// theme packs: opening and checking the current one, with its fallback to
// theme 1, and reading named resources from it or from any other theme pack.
#pragma once
#include <cstdint>
#include <string>

struct GameContext;
class PackReader;

namespace Game {

// The localized text of key, or def when the table lacks it. An empty table
// is loaded first from "pack00.bin" in the pack folder (French when the
// language reads "fr", else English); a failed load, a missing or damaged
// table included, is retried on the next lookup and shows no box (the
// preload's check of the common pack ends the start on either). The byte
// 0xA7 of a text comes back as a line feed.
std::string textWithDefault(GameContext& ctx, const std::string& key, const std::string& def);
// textWithDefault with the key as its own default: a missing text shows its
// key, except the texts of the pack failure boxes, which have English
// defaults built in.
std::string text(GameContext& ctx, const std::string& key);

// The exit status of a run that ends because a pack the game cannot do
// without (the common pack, theme 1, or what the preload reads from them) is
// missing or damaged; 4 is the run loop's for a window that cannot open.
constexpr int kPackErrorStatus = 3;

// What reading one entry of a pack gave.
enum class EntryRead {
    Read,     // its bytes, at least one
    Absent,   // not in the index, or stored empty
    Damaged,  // listed with bytes, which cannot be read whole
};
// Reads name's entry of pack into data (left empty unless Read).
EntryRead readPackEntry(PackReader& pack, const std::string& name, std::string& data);

// How a pack's entry "id" compares with the id of pack n (0 common, 1.. themes).
enum class PackId {
    Ours,        // reads exactly packIdText(n)
    Other,       // reads, and names another pack or another version
    Unreadable,  // missing or damaged: the pack is damaged, whatever its version
};
PackId checkPackId(PackReader& pack, int n);

// The id text a pack must carry in its entry "id": "common v2.82\r\n" for
// the common pack (n 0), "pack01 v2.82\r\n" and so on for theme n.
std::string packIdText(int n);
// The file name of theme pack n ("pack01.bin" .. "pack10.bin"); n is held to 1..10.
std::string themePackFile(int n);
// The folder the packs (common and themes) are read from: the program's
// folder unless set, whatever the working folder.
std::string packFolder();
// Reads the packs from folder instead (empty: the program's folder again);
// lets tests and tools point the game at packs of their own.
void setPackFolder(const std::string& folder);
// The full path of the common pack, "pack00.bin" in the pack folder.
std::string commonPackPath();

// Reads key's entry of the current theme pack into the context's resource
// buffer; true when the buffer holds data. With reopen, (re)opens and checks
// the pack of themePack first: a pack that is missing, whose id cannot be
// read, or that carries another pack's id shows the pack error and falls back
// to theme 1; theme 1 itself fails as themeOneFailed says ("packError.first",
// "packError.firstData" for an id that cannot be read, "packError.firstId"
// for another id). An entry that cannot be read (missing, empty or damaged)
// of a theme other than 1 falls back the same way; of theme 1 it gives false,
// for the caller to report. An empty key with reopen only switches packs.
bool loadThemeResource(GameContext& ctx, const std::string& key, bool reopen);
// loadThemeResource with reopen on the first call of the run only.
bool loadThemeResourceOnce(GameContext& ctx, const std::string& key);
// The theme number of themePack, held to 1..10 (0 reads as 1).
int themeNumber(const GameContext& ctx);
// Theme 1 cannot be used, as the text of key says (a text that names
// pack01.bin): its box, unless the run is already ending on a pack error
// that has shown one, and the quit flag with the pack-error status.
void themeOneFailed(GameContext& ctx, const char* key);
// A theme other than 1 that failed: the "cannot open" pack error, and theme 1
// in its place (themePack 1, saved so with the next save). The caller reopens.
void giveWayToThemeOne(GameContext& ctx);
// The resource buffer and its length.
const uint8_t* resourceData(const GameContext& ctx);
int32_t resourceSize(const GameContext& ctx);

// Reads key's entry of theme pack n (1..10) into out, without touching the
// current theme pack and without messages; out stays empty on any failure.
void readPackResource(int n, const std::string& key, std::string& out);

} // namespace Game

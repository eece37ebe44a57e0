// save_file.cpp -- "save.bin": defaults, the serialiser, the writer with its
// failures logged and told, the loader with its tests and the older layout,
// and the password vault.
#include "game/save_file.h"

#include "engine/core/app.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/soft_alloc.h"
#include "engine/core/strings.h"
#include "engine/data/cipher.h"
#include "game/context.h"
#include "game/game_key.h"
#include "game/high_scores.h"
#include "game/texts.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace Game {
namespace {

constexpr size_t kFieldTextMax = 31;  // characters of a 32-byte text field (password, nickname)
constexpr long kLargestSaveFile = 3999;
constexpr GameStatistics kNoStatistics{};

std::string& saveFolderSetting()
{
    static std::string folder;
    return folder;
}

// Why "save.bin" is held: it holds a record this run could not read for want
// of memory, or a damaged one it could not keep aside. The file is then the
// only copy of the player's progress, and nothing of this run may be written
// over it.
enum class Held { No, Unread, Damaged };

Held& saveFileHeld()
{
    static Held held = Held::No;
    return held;
}

// What the player has to learn of this run's saving: a write failed (its
// reason logged at the first failure), and whether the box has told it.
struct SaveTrouble {
    bool writeFailed = false;
    bool told = false;
};

SaveTrouble& saveTrouble()
{
    static SaveTrouble trouble;
    return trouble;
}

std::string saveFolder()
{
    const std::string& folder = saveFolderSetting();
    return folder.empty() ? App::directory() : folder;
}

// Whether the file ends in the middle of a line: a line that a full disk
// cut short leaves its beginning without its end.
bool endsMidLine(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    const bool mid = std::fseek(file, -1, SEEK_END) == 0 && std::fgetc(file) != '\n';
    std::fclose(file);
    return mid;
}

// The first failed write of the run puts its reason in the log; later ones
// add nothing, and later writes keep trying.
void writeFailed(const char* step, int error)
{
    if (saveTrouble().writeFailed)
        return;
    saveTrouble().writeFailed = true;
    logLine("\"save.bin\" cannot be written in \"" + saveFolder() + "\": " + step + " failed (" +
            std::strerror(error) + "). Nothing of this run is saved until a later save succeeds.");
}

// A file that failed its checks is kept as "save.bin.bad" (the latest one
// only) before the defaults take its place, so the player's progress can
// still be recovered from it. False when it is there but cannot be kept: it
// is then the only copy, and nothing may be written over it.
bool keepDamagedSave()
{
    const std::string path = saveFilePath();
    if (std::rename(path.c_str(), (path + ".bad").c_str()) == 0) {
        logLine("\"save.bin\" failed its checks: kept as \"save.bin.bad\", defaults written in its place.");
        return true;
    }
    const int error = errno;
    if (error == ENOENT)
        return true;  // no file: nothing to keep
    logLine(std::string("\"save.bin\" failed its checks and cannot be kept as \"save.bin.bad\" (") +
            std::strerror(error) + "): it stays as it is, and the game runs on the defaults without saving.");
    return false;
}

// The enciphered password, never the plain one.
std::string& vault()
{
    static std::string text;
    return text;
}

// Length of a NUL-terminated text in a fixed field; the size when it has no NUL.
size_t fieldLength(const char* field, size_t size)
{
    const void* nul = std::memchr(field, 0, size);
    return nul ? size_t(static_cast<const char*>(nul) - field) : size;
}

// Overwrites bytes that held a plain password before they are freed.
void wipe(std::string& text)
{
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

// The fields of the older state block, carried into the current one.
void convertOldState(const OldGameState& old, GameState& s)
{
    std::memcpy(&s, old.head, sizeof old.head);
    std::memset(&s.padSettings, 0, sizeof s.padSettings);  // the old layout had no pads
    s.colourSet = old.colourSet;
    std::memcpy(s.language, old.language, sizeof s.language);
    std::memcpy(s.password, old.password, sizeof s.password);
    std::memcpy(s.nickname, old.nickname, sizeof s.nickname);
    s.lastRequestTime = old.lastRequestTime;
    s.saveId = old.saveId;
    std::memcpy(s.saveDate, old.saveDate, sizeof s.saveDate);
    s.identitySet = old.identitySet;
    s.normalMode = old.normalMode;
    s.noGameToContinue = old.noGameToContinue;
    s.gravityElapsedMs = old.gravityElapsedMs;
    s.themePack = old.themePack;
    s.bestNormal = old.bestNormal;
    s.bestMini = old.bestMini;
    s.gameSeconds = old.gameSeconds;
    s.gameLines = old.gameLines;
    s.gameQuads = old.gameQuads;
    s.gameBestCombo = old.gameBestCombo;
    s.gameFullClears = old.gameFullClears;
    std::memcpy(s.gameBlocks, old.gameBlocks, sizeof s.gameBlocks);
    std::memcpy(s.stateTag, kStateTag, sizeof s.stateTag);
}

enum class FileRead { Read, Unusable, NoMemory };

// The whole of "save.bin" when it holds 1 to 3,999 bytes.
FileRead readSaveFile(std::string& buffer)
{
    FILE* file = std::fopen(saveFilePath().c_str(), "rb");
    if (!file)
        return FileRead::Unusable;
    FileRead result = FileRead::Unusable;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    if (length >= 1 && length <= kLargestSaveFile && std::fseek(file, 0, SEEK_SET) == 0) {
        std::string bytes;
        if (!SoftAlloc::resize(bytes, size_t(length)))
            result = FileRead::NoMemory;
        else if (std::fread(bytes.data(), 1, size_t(length), file) == size_t(length)) {
            buffer.swap(bytes);
            result = FileRead::Read;
        }
    }
    std::fclose(file);
    return result;
}

// Reads a plain record into the context. False when it is not valid; the
// blocks read before the failing test keep what was copied.
// The password bytes of the state block are wiped from plain once read.
bool takeRecord(GameContext& ctx, std::string& plain)
{
    const size_t size = plain.size();
    if (size < sizeof(GameStatistics))
        return false;
    std::memcpy(&ctx.statistics, plain.data(), sizeof(GameStatistics));

    if (size < offsetof(SaveRecord, state))
        return false;
    SaveTableRow rows[10];
    std::memcpy(rows, plain.data() + offsetof(SaveRecord, tables), sizeof rows);
    for (int i = 0; i < 10; ++i) {
        ctx.normalScores[i] = rows[i].normal;
        ctx.miniScores[i] = rows[i].mini;
    }

    if (size < sizeof(SaveRecord))
        return false;
    GameState& s = ctx.gameState;
    constexpr size_t oldTagAt = offsetof(OldSaveRecord, state) + offsetof(OldGameState, oldStateTag);
    if (size >= sizeof(OldSaveRecord)
        && std::memcmp(plain.data() + oldTagAt, kOldStateTag, sizeof kOldStateTag) == 0) {
        OldGameState old;
        std::memcpy(&old, plain.data() + offsetof(OldSaveRecord, state), sizeof old);
        convertOldState(old, s);
        std::memset(plain.data() + offsetof(OldSaveRecord, state) + offsetof(OldGameState, password), 0,
                    sizeof old.password);
        std::memset(old.password, 0, sizeof old.password);
    } else {
        std::memcpy(&s, plain.data() + offsetof(SaveRecord, state), sizeof s);
        std::memset(plain.data() + offsetof(SaveRecord, state) + offsetof(GameState, password), 0,
                    sizeof s.password);
    }
    return std::memcmp(s.stateTag, kStateTag, sizeof kStateTag) == 0;
}

// What a valid record sets besides its blocks: the vault and the joystick.
void applyRecord(GameContext& ctx)
{
    GameState& s = ctx.gameState;
    // A damaged nickname is cut so that every reader finds its end.
    s.nickname[sizeof s.nickname - 1] = '\0';
    const size_t length = fieldLength(s.password, sizeof s.password);
    // A field without its NUL is no password; the vault stays empty.
    std::string stored = length < sizeof s.password ? std::string(s.password, length) : std::string();
    passwordVault(stored, true);
    wipe(stored);
    std::memset(s.password, 0, sizeof s.password);

    if (App::platform() == 2) {
        if (s.padSettings.joystick <= 0)
            std::memset(&s.padSettings, 0, sizeof s.padSettings);
        else
            ctx.joystick.select(uint32_t(s.padSettings.joystick));
    }
}

} // namespace

// A disk that fills in the middle of the line may keep its beginning in
// "log.txt"; the whole line is then on the standard output, and the next
// line written to "log.txt" starts on a line of its own.
void logLine(const std::string& line)
{
    const std::string path = saveFolder() + "log.txt";
    Log log;
    log.setOutput(true, path.c_str());
    if (!log.write("%s%s\n", endsMidLine(path) ? "\n" : "", line.c_str())) {
        log.setToFile(false);
        log.write("%s\n", line.c_str());
    }
}

// Whether a downloaded record would load: it deciphers and carries the tag of
// the current or of the older state block. The loader installs the defaults
// for anything else, which must not replace the player's save.
bool recordWouldLoad(const std::string& cipherText)
{
    std::string plain;
    if (!Cipher::decrypt(cipherText, gameKey(), plain) || plain.size() < sizeof(SaveRecord))
        return false;
    if (std::memcmp(plain.data() + offsetof(SaveRecord, state) + offsetof(GameState, stateTag), kStateTag,
                    sizeof kStateTag) == 0)
        return true;
    return plain.size() >= sizeof(OldSaveRecord) &&
           std::memcmp(plain.data() + offsetof(OldSaveRecord, state) + offsetof(OldGameState, oldStateTag),
                       kOldStateTag, sizeof kOldStateTag) == 0;
}

std::string saveFilePath() { return saveFolder() + "save.bin"; }

void setSaveFolder(const std::string& folder)
{
    saveFolderSetting() = folder;
    // Another folder, another file: what this run knew of saving starts again.
    saveFileHeld() = Held::No;
    saveTrouble() = SaveTrouble{};
}

void resetSave(GameContext& ctx)
{
    resetHighScores(ctx);
    ctx.statistics = GameStatistics{};
    GameState& s = ctx.gameState;
    s = GameState{};
    const std::string nickname = text(ctx, "defName");
    std::memcpy(s.nickname, nickname.data(), std::min(nickname.size(), kFieldTextMax));
    std::memcpy(s.stateTag, kStateTag, sizeof s.stateTag);
    s.normalMode = 1;
    s.noGameToContinue = 1;
}

bool saveHasProgress(const GameContext& ctx)
{
    // The running time counts on every screen, the language choice included.
    GameStatistics played = ctx.statistics;
    played.runningSeconds = 0;
    const GameState& s = ctx.gameState;
    const auto mine = [](const HighScoreEntry& e) { return e.origin == 'U'; };
    return std::memcmp(&played, &kNoStatistics, sizeof played) != 0 || s.bestNormal != 0 || s.bestMini != 0 ||
           s.score != 0 || s.noGameToContinue == 0 || std::any_of(ctx.normalScores, ctx.normalScores + 10, mine) ||
           std::any_of(ctx.miniScores, ctx.miniScores + 10, mine);
}

void serializeSave(GameContext& ctx, std::string& out, bool urlSafe)
{
    out.clear();
    SaveRecord record = packSaveRecord(ctx);
    GameState& s = record.state;
    std::memset(s.password, 0, sizeof s.password);
    std::memset(ctx.gameState.password, 0, sizeof ctx.gameState.password);
    std::string stored = password();
    if (!stored.empty() && stored.size() <= kFieldTextMax)
        std::memcpy(s.password, stored.c_str(), stored.size() + 1);
    wipe(stored);

    out = saveRecordBytes(record);
    std::memset(s.password, 0, sizeof s.password);
    if (!Cipher::encryptInPlace(out, gameKey())) {
        out.clear();
        return;
    }
    if (!urlSafe)
        return;
    if (!Strings::base64EncodeInPlace(out)) {
        out.clear();
        return;
    }
    for (char& c : out) {
        if (c == '/')
            c = '-';
        else if (c == '=')
            c = '_';
        else if (c == '+')
            c = '.';
    }
}

void writeSaveData(const std::string& data)
{
    if (data.empty() || saveFileHeld() != Held::No)
        return;
    // A new file beside the old one, renamed over it once complete: a failed
    // write never leaves a cut or empty save behind.
    const std::string path = saveFilePath();
    const std::string temporary = path + ".new";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        writeFailed("creating \"save.bin.new\"", errno);
        return;
    }
    const char* failedStep = nullptr;
    int error = 0;
    if (std::fwrite(data.data(), 1, data.size(), file) != data.size()) {
        failedStep = "writing \"save.bin.new\"";
        error = errno;
    }
    // Buffered bytes meet a full disk only here.
    if (std::fclose(file) != 0 && !failedStep) {
        failedStep = "writing \"save.bin.new\"";
        error = errno;
    }
    if (!failedStep && std::rename(temporary.c_str(), path.c_str()) != 0) {
        failedStep = "replacing \"save.bin\" with \"save.bin.new\"";
        error = errno;
    }
    if (failedStep) {
        std::remove(temporary.c_str());
        writeFailed(failedStep, error);
    }
}

void tellSaveTrouble(GameContext& ctx)
{
    SaveTrouble& trouble = saveTrouble();
    const bool damagedHeld = saveFileHeld() == Held::Damaged;
    if (trouble.told || !(trouble.writeFailed || damagedHeld))
        return;
    trouble.told = true;
    const std::string why = text(ctx, damagedHeld ? "saveError.held" : "saveError.write");
    App::infoBox(text(ctx, "saveError"), why + "\n" + Files::shownPath(saveFilePath()));
}

void writeSave(GameContext& ctx)
{
    std::string data;
    serializeSave(ctx, data, false);
    writeSaveData(data);
}

void loadSave(GameContext& ctx, std::string& buffer)
{
    const bool fromFile = buffer.empty();
    if (fromFile) {
        saveFileHeld() = Held::No;
        if (readSaveFile(buffer) == FileRead::NoMemory) {
            saveFileHeld() = Held::Unread;
            // The program ends; the file stays as it is for the next run.
            App::quit();
            resetSave(ctx);
            return;
        }
    }

    bool valid = false;
    if (!buffer.empty()) {
        std::string plain;
        const bool deciphered = Cipher::decrypt(buffer, gameKey(), plain);
        buffer.swap(plain);
        wipe(plain);
        valid = deciphered && takeRecord(ctx, buffer);
    }

    if (valid) {
        applyRecord(ctx);
        if (fromFile)
            wipe(buffer);
    } else {
        resetSave(ctx);
        if (fromFile) {
            if (keepDamagedSave())
                writeSave(ctx);
            else
                saveFileHeld() = Held::Damaged;
            wipe(buffer);
        }
    }
    rebuildHighScores(ctx);
}

void loadSaveFile(GameContext& ctx)
{
    std::string buffer;
    loadSave(ctx, buffer);
}

std::string passwordVault(const std::string& password, bool clear)
{
    std::string& stored = vault();
    if (clear)
        stored.clear();
    if (!password.empty() && password.size() <= kFieldTextMax) {
        stored.clear();
        if (!Cipher::encrypt(password, gameKey(), stored))
            stored.clear();
    }
    std::string plain;
    if (stored.empty() || !Cipher::decrypt(stored, gameKey(), plain))
        return std::string();
    if (plain.size() > kFieldTextMax)
        plain.resize(kFieldTextMax);
    return plain;
}

std::string storePassword(const std::string& password) { return passwordVault(password, false); }

std::string password() { return passwordVault(std::string(), false); }

} // namespace Game

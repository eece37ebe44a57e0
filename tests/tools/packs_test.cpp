// packs_test.cpp -- the packs the build makes: exact entry lists and ids,
// every picture decoded at its size, the sounds accepted by the engine's
// players, the achievement list, and both text tables complete and fitting
// the canvases that show them.
#include "text_keys.h"

#include "engine/core/ini_table.h"
#include "engine/data/pack_reader.h"
#include "engine/graphics/font.h"
#include "engine/graphics/image.h"
#include "engine/sound/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// Theme packs are numbered 1 through 3, after the common pack 0. Every loop over theme packs below
// walks exactly this range.
constexpr int kThemePacks = 3;

// Builds the path of pack n under TM_PACK_DIR, padded to two digits: 0 gives "pack00.bin", 3 gives
// "pack03.bin" and 12 gives "pack12.bin".
std::string packPath(int n)
{
    char name[16];
    std::snprintf(name, sizeof name, n < 10 ? "pack0%d.bin" : "pack%d.bin", n);
    return std::string(TM_PACK_DIR) + name;
}

// The result of readEntry is not checked here. Callers judge the returned string instead, by
// asserting it is non-empty or by comparing it byte for byte.
std::string entry(PackReader& reader, const std::string& name)
{
    std::string data;
    reader.readEntry(name, data);
    return data;
}

// Sorting makes the exact-list comparisons independent of the order in which the pack stores its
// entries.
std::vector<std::string> sortedNames(PackReader& reader)
{
    std::vector<std::string> names;
    reader.listNames(names);
    std::sort(names.begin(), names.end());
    return names;
}

// One expected picture: its entry name, the format code passed to Image::loadFromMemory, and the
// size it must decode to.
struct Picture {
    const char* entry;
    int type;  // 0 PNG, 1 JPEG
    int width, height;
};

// Together with "id", these names are a theme pack's whole entry list. Element 0 must stay the
// frame tile, because ThemePacksHoldTheirEntriesAndPictures probes its alpha by index.
const Picture kThemePictures[] = {
    {"border50x50", 0, 60, 60},
    {"icons", 1, 256, 256},
    {"e01", 0, 256, 64},
    {"e02", 0, 128, 32},
    {"e03", 0, 128, 32},
    {"e04", 0, 128, 32},
    {"e05", 0, 128, 32},
    {"gameoverText", 0, 256, 64},
    {"animCharac", 0, 200, 250},
    {"bgAchiev-win32", 1, 1024, 512},
    {"bgGameover-win32", 1, 1024, 512},
    {"bgHelp-win32", 1, 1024, 512},
    {"bgLogo-win32", 1, 1024, 512},
    {"bgMini-win32", 1, 1024, 512},
    {"bgNormal-win32", 1, 1024, 512},
    {"bgScores-win32", 1, 1024, 512},
    {"bgStats-win32", 1, 1024, 512},
    {"bgThemes-win32", 1, 1024, 512},
    {"bgTitle-win32", 1, 1024, 512},
    {"themesPreviews-win32", 0, 128, 128},
};

// Decodes into the caller's Image so the caller can probe the pixels afterwards. Its ASSERTs
// return only from this helper, so the calling test carries on after a failed picture.
void expectPicture(PackReader& reader, const Picture& p, Image& image)
{
    SCOPED_TRACE(p.entry);
    const std::string data = entry(reader, p.entry);
    ASSERT_FALSE(data.empty());
    ASSERT_TRUE(image.loadFromMemory(reinterpret_cast<const uint8_t*>(data.data()), uint32_t(data.size()), p.type));
    EXPECT_EQ(image.width(), p.width);
    EXPECT_EQ(image.height(), p.height);
}

// Takes alpha from the top byte of the row-major 32-bit pixel. There is no bounds check, so x and
// y must lie inside the image.
uint8_t alphaAt(const Image& image, int x, int y) { return uint8_t(image.pixels()[y * image.width() + x] >> 24); }

TEST(Packs, CommonPackHoldsExactlyItsEntries)
{
    PackReader reader;
    // Pack 0 is the common pack, which holds the fonts, sounds and texts shared by every theme.
    ASSERT_TRUE(reader.open(packPath(0)));
    const std::vector<std::string> expected = {"achievList", "audioIcons",  "font",      "id",
                                               "local.en",   "local.fr",    "modMusic",  "wavAchiev",
                                               "wavCombo",   "wavGameOver", "wavLines",  "wavTMelquist"};
    // Both lists are sorted, so any extra, missing or renamed entry makes them unequal.
    EXPECT_EQ(sortedNames(reader), expected);
    EXPECT_EQ(entry(reader, "id"), std::string("common v2.82\r\n"));
    const std::string font = entry(reader, "font");
    // The two bounds catch an empty or truncated face as well as a wrongly packed file.
    EXPECT_GT(font.size(), 100000u);
    EXPECT_LT(font.size(), 3000000u);
    Image icons;
    expectPicture(reader, {"audioIcons", 0, 64, 64}, icons);
}

TEST(Packs, ThemePacksHoldTheirEntriesAndPictures)
{
    // The list is derived from kThemePictures plus "id" and sorted like sortedNames. Adding a
    // picture to the table therefore updates both the entry list and the decode checks.
    std::vector<std::string> expected = {"id"};
    for (const Picture& p : kThemePictures) expected.push_back(p.entry);
    std::sort(expected.begin(), expected.end());
    for (int n = 1; n <= kThemePacks; ++n) {
        SCOPED_TRACE(packPath(n));
        PackReader reader;
        ASSERT_TRUE(reader.open(packPath(n)));
        EXPECT_EQ(sortedNames(reader), expected);
        char id[32];
        // Uses the same padding as packPath: pack 1 must say "pack01 v2.82\r\n".
        std::snprintf(id, sizeof id, n < 10 ? "pack0%d v2.82\r\n" : "pack%d v2.82\r\n", n);
        EXPECT_EQ(entry(reader, "id"), std::string(id));
        Image image;
        for (const Picture& p : kThemePictures) expectPicture(reader, p, image);
        // The frame tile: an opaque-looking rim around a clear 50 x 50 hole.
        expectPicture(reader, kThemePictures[0], image);
        EXPECT_EQ(alphaAt(image, 30, 30), 0);
        EXPECT_GT(alphaAt(image, 2, 30), 150);
        EXPECT_GT(alphaAt(image, 57, 57), 150);
    }
}

TEST(Packs, ThemesLookDifferent)
{
    // Distinct palettes: the logo backgrounds of two themes differ on average.
    std::vector<long> sums;
    for (int n = 1; n <= kThemePacks; ++n) {
        PackReader reader;
        ASSERT_TRUE(reader.open(packPath(n)));
        Image image;
        // Only the game-over background is summed, after it is checked to decode at 1024 x 512.
        expectPicture(reader, {"bgGameover-win32", 1, 1024, 512}, image);
        long r = 0, g = 0;
        for (int i = 0; i < image.width() * image.height(); ++i) {
            // r sums the low byte of every pixel and g the byte above it.
            r += long(image.pixels()[i] & 0xFF);
            g += long((image.pixels()[i] >> 8) & 0xFF);
        }
        // Gives one key per theme. With unequal weights, two themes whose r and g totals are
        // swapped still get different keys, unless those totals are equal.
        sums.push_back(r * 3 + g * 7);
    }
    // The set drops equal keys, so the sizes match only when every theme's key is distinct.
    EXPECT_EQ(std::set<long>(sums.begin(), sums.end()).size(), sums.size());
}

// Each byte passes through uint8_t first, so a char above 0x7F does not sign-extend into the
// higher bits. The byte at at+3 must lie inside s.
uint32_t u32le(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}

TEST(Packs, SoundsLoadInTheEnginesPlayers)
{
    PackReader reader;
    ASSERT_TRUE(reader.open(packPath(0)));
    ASSERT_TRUE(Sound::initAudio());
    for (const char* name : {"wavAchiev", "wavLines", "wavCombo", "wavTMelquist", "wavGameOver"}) {
        SCOPED_TRACE(name);
        const std::string wav = entry(reader, name);
        // Anything larger than the 44-byte canonical header has at least one data byte, and every
        // fixed offset read below is in range.
        ASSERT_GT(wav.size(), 44u);
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        EXPECT_EQ(wav.substr(12, 4), "fmt ");
        EXPECT_EQ(wav.substr(36, 4), "data");
        // Offset 40 holds the data chunk's length. Equality with size - 44 means the file is
        // exactly the header plus samples, with no trailing chunk.
        EXPECT_EQ(u32le(wav, 40), wav.size() - 44);
        // 64000 bytes is 32000 16-bit mono samples.
        EXPECT_LE(u32le(wav, 40), 64000u);
        // This reads offsets 20 and 22 as one word: format 1 in the low half and 1 channel in the
        // high half, giving 0x00010001.
        EXPECT_EQ(u32le(wav, 20), 1u | 1u << 16);  // PCM, mono
        EXPECT_EQ(uint8_t(wav[34]), 16);
        Sound sound;
        EXPECT_TRUE(sound.loadWavFromMemory(reinterpret_cast<const uint8_t*>(wav.data()), uint32_t(wav.size())));
        sound.release();
    }
    const std::string mod = entry(reader, "modMusic");
    // A MOD header is 1084 bytes: a 20-byte title, 31 sample records of 30 bytes (reaching 950),
    // the order length and one more byte (952), 128 order slots (1080), then the 4-byte tag.
    ASSERT_GT(mod.size(), 1084u);
    EXPECT_EQ(mod.substr(1080, 4), "M.K.");
    Sound music;
    EXPECT_TRUE(music.loadModFromMemory(reinterpret_cast<const uint8_t*>(mod.data()), uint32_t(mod.size())));
    music.release();
}

TEST(Packs, AchievementListGivesPointsAndHiddenFlags)
{
    PackReader reader;
    ASSERT_TRUE(reader.open(packPath(0)));
    const std::string text = entry(reader, "achievList");
    ASSERT_FALSE(text.empty());
    // The loop below only takes lines ended by '\n', so a final line without one would go unread.
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
    std::map<std::string, std::string> map;
    size_t start = 0;
    // Every line, including an empty one, must hold '='. An empty line fails the assert.
    for (size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1) {
        const std::string line = text.substr(start, lf - start);
        const size_t eq = line.find('=');
        ASSERT_NE(eq, std::string::npos) << line;
        // emplace keeps the first value of a repeated key.
        map.emplace(line.substr(0, eq), line.substr(eq + 1));
    }
    int total = 0;
    for (int n = 1; n <= 12; ++n) {
        // operator[] yields an empty string for an absent key, so a missing achievement fails the
        // next assert.
        const std::string pts = map[std::to_string(n) + ".pts"];
        ASSERT_FALSE(pts.empty()) << n;
        EXPECT_LE(pts.size(), 4u);
        total += std::atoi(pts.c_str());
    }
    // atoi reads a non-numeric value as 0, so such a value adds nothing to the total.
    EXPECT_LE(total, 999);
    EXPECT_EQ(map["10.hidden"], "true");
    EXPECT_EQ(map["12.hidden"], "true");
}

// Takes the pack entry name of a text table as its parameter. The suite is instantiated once for
// each language.
class TextTables : public ::testing::TestWithParam<const char*> {};

TEST_P(TextTables, DefineEveryKeyInLatin1AndFitTheirCanvases)
{
    PackReader reader;
    ASSERT_TRUE(reader.open(packPath(0)));
    const std::string raw = entry(reader, GetParam());
    ASSERT_FALSE(raw.empty());
    for (unsigned char c : raw) {
        // In Latin-1, bytes 0x80 to 0x9F are control codes with no printable character, so the
        // font has nothing to draw for them.
        EXPECT_FALSE(c >= 0x80 && c <= 0x9F) << "byte without a glyph: " << int(c);
        EXPECT_NE(c, '\r');
    }
    // Keys are looked up in the unnamed section "", so a header would put the keys after it out of
    // reach.
    EXPECT_EQ(raw.find("\n["), std::string::npos) << "no section header";
    IniTable table;
    ASSERT_TRUE(table.parse(raw));
    // Returns the key's value with each 0xA7 byte turned into a newline, which is the tables'
    // line-break marker. A missing key gives "".
    auto text = [&](const char* key) {
        std::string value = table.value("", key, "");
        std::replace(value.begin(), value.end(), '\xA7', '\n');
        return value;
    };
    for (const char* key : text_keys::kAll) EXPECT_FALSE(text(key).empty()) << key;
    const std::string buttons = text("padSetup.btnList");
    // Eleven newlines means twelve lines.
    EXPECT_EQ(std::count(buttons.begin(), buttons.end(), '\n'), 11) << "one line per game key";
    for (const char* key : {"padSetup.povUp", "padSetup.povDown", "padSetup.povLeft", "padSetup.povRight"})
        EXPECT_LE(text(key).size(), 14u) << key;
    // A refused upload tells the player where to get the save online, by the
    // menu's own words: the box must not name an entry the menu lacks.
    for (const char* entry : {"menu.online", "menu.onlineGet"}) {
        // Line breaks in the refusal become spaces, so a menu phrase that wraps inside the box
        // still matches as one phrase.
        std::string words = text(entry), refusal = text("net.dataError");
        std::replace(refusal.begin(), refusal.end(), '\n', ' ');
        EXPECT_NE(refusal.find(words), std::string::npos) << "net.dataError does not name " << words;
    }

    Font font;
    const std::string face = entry(reader, "font");
    ASSERT_TRUE(font.load(face, true));
    for (const text_keys::Fit& fit : text_keys::kFits) {
        SCOPED_TRACE(fit.key);
        // The text is measured as it is shown: the key's text, then the suffix, then the text of
        // fit.then when one is named.
        const std::string value = text(fit.key) + fit.suffix + (fit.then ? text(fit.then) : "");
        font.setSize(fit.size);
        int lines = 0;
        size_t start = 0;
        // Each '\n'-separated piece is measured on its own. A value without a newline is one line,
        // while a trailing newline adds an empty last line that counts toward maxLines.
        for (;;) {
            const size_t lf = value.find('\n', start);
            const std::string line = value.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
            int w = 0, h = 0;
            font.measureText(line.c_str(), &w, &h);
            EXPECT_LE(w, fit.maxWidth) << line;
            // A maxHeight of zero or less means only widths are checked.
            if (fit.maxHeight > 0) {
                EXPECT_LE(h, fit.maxHeight) << line;
            }
            ++lines;
            if (lf == std::string::npos) break;
            start = lf + 1;
        }
        EXPECT_LE(lines, fit.maxLines);
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TextTables, ::testing::Values("local.fr", "local.en"));

} // namespace

// module_formats_umx.cpp -- Unreal packages: the export table names one
// music object, an IT, S3M, XM or MOD module, which the loader of that format
// reads where it lies in the package.
#include "engine/sound/module_formats.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <strings.h>

namespace ModuleFormats {

namespace {

enum class Music { None, It, S3m, Xm, Mod, Refused };

// A compact index: up to five bytes of 6, 7, 7, 7 and 6 bits, sign first.
int32_t compactIndex(const uint8_t* in, int& pos)
{
    const uint8_t* p = in + pos;
    uint32_t a = p[0] & 0x3F;
    int size = 1;
    if (p[0] & 0x40) {
        a |= uint32_t(p[size] & 0x7F) << 6;
        if (p[size++] & 0x80) {
            a |= uint32_t(p[size] & 0x7F) << 13;
            if (p[size++] & 0x80) {
                a |= uint32_t(p[size] & 0x7F) << 20;
                if (p[size++] & 0x80)
                    a |= uint32_t(p[size++] & 0x3F) << 27;
            }
        }
    }
    pos += size;
    return p[0] & 0x80 ? -int32_t(a) : int32_t(a);
}

// The music object's format, checked by its own signature where it lies.
Music objectType(ModuleScan& s, int64_t at, Music wanted)
{
    char sig[16];
    for (;;) {
        s.seek(at);
        s.read(sig, 16);
        if (wanted == Music::It)
            return std::memcmp(sig, "IMPM", 4) ? Music::None : Music::It;
        if (wanted == Music::Xm) {
            if (std::memcmp(sig, "Extended Module:", 16))
                return Music::None;
            s.read(sig, 16);
            if (sig[0] != ' ')
                return Music::None;
            s.read(sig, 16);
            return sig[5] == 0x1A ? Music::Xm : Music::None;
        }
        s.seek(at + 44);
        s.read(sig, 4);
        if (wanted == Music::S3m) {
            if (!std::memcmp(sig, "SCRM", 4))
                return Music::S3m;
            wanted = Music::It; // some packages call their IT music S3M
            continue;
        }
        s.seek(at + 1080);
        s.read(sig, 4);
        return !std::memcmp(sig, "M.K.", 4) || !std::memcmp(sig, "M!K!", 4) ? Music::Mod : Music::None;
    }
}

// The loader's test: the package header, the first export, its type name.
Music findMusic(ModuleScan& s, int64_t& at)
{
    uint8_t head[64];
    s.seek(0);
    if (!s.read(head, sizeof head) || le32At(head) != 0x9E2A83C1)
        return Music::None;
    const int32_t version = int32_t(le32At(head + 4));
    const int32_t nameCount = int32_t(le32At(head + 12));
    const int32_t nameOffset = int32_t(le32At(head + 16));
    const int32_t exportOffset = int32_t(le32At(head + 24));
    for (int field = 3; field <= 8; ++field)
        if (int32_t(le32At(head + 4 * field)) < 0)
            return Music::None;
    static const int kVersions[] = {35, 37, 40, 41, 61, 62, 63, 64, 66, 68, 69, 83};
    if (std::find(std::begin(kVersions), std::end(kVersions), version) == std::end(kVersions))
        return Music::None;
    const int64_t size = s.size();
    if (exportOffset >= size)
        return Music::None;

    uint8_t entry[64] = {};
    s.seek(exportOffset);
    s.read(entry, 64);
    int idx = 0;
    compactIndex(entry, idx); // class
    compactIndex(entry, idx); // super
    if (version >= 60)
        idx += 4;
    compactIndex(entry, idx); // object name
    idx += 4;
    if (compactIndex(entry, idx) <= 0)
        return Music::None; // serial size
    int64_t object = compactIndex(entry, idx);
    if (object < 0 || object > size - 40)
        return Music::None;

    uint8_t data[64] = {};
    s.seek(object);
    if (!s.read(data, 40))
        return Music::None;
    idx = 0;
    if (version < 40)
        idx += 8;
    if (version < 60)
        idx += 16;
    compactIndex(data, idx);
    const int32_t typeName = compactIndex(data, idx);
    if (version > 61)
        idx += 4;
    const int32_t objectSize = compactIndex(data, idx);
    object += idx;
    if (typeName < 0 || objectSize <= 0 || objectSize > size - object || typeName >= nameCount)
        return Music::None;
    // Every name takes at least five bytes: an index past the bytes would
    // have the loader walk through as many names that are not there.
    if (int64_t(nameOffset) + 5 * int64_t(typeName) > size)
        return Music::Refused;
    char name[64] = {};
    int64_t offset = 0;
    for (int32_t i = 0; i <= typeName; ++i) {
        s.seek(nameOffset + offset);
        s.read(name, 63);
        if (version >= 64) {
            const int length = static_cast<signed char>(name[0]);
            if (length <= 0 || length > 64)
                return Music::None;
            offset += length + 5;
        } else {
            offset += int64_t(std::strlen(name)) + 5;
        }
    }
    const char* type = version >= 64 ? name + 1 : name;
    const struct {
        const char* name;
        Music music;
    } kTypes[] = {{"IT", Music::It}, {"S3M", Music::S3m}, {"XM", Music::Xm}, {"MOD", Music::Mod}};
    for (const auto& t : kTypes)
        if (!strcasecmp(type, t.name)) {
            at = object;
            return objectType(s, object, t.music);
        }
    return Music::None;
}

} // namespace

bool testUmx(ModuleScan& s)
{
    int64_t at = 0;
    return findMusic(s, at) != Music::None;
}

bool walkUmx(ModuleScan& s)
{
    int64_t at = 0;
    const Music music = findMusic(s, at);
    s.seek(at);
    switch (music) {
    case Music::It: return walkIt(s);
    case Music::S3m: return walkS3m(s);
    case Music::Xm: return walkXm(s);
    case Music::Mod: return walkMod(s);
    default: return false;
    }
}

} // namespace ModuleFormats

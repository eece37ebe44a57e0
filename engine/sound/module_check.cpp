// module_check.cpp -- picks the format as libmikmod picks its loader, and
// bounds what the packers it unpacks first would allocate.
#include "engine/sound/module_check.h"

#include "engine/sound/module_formats.h"

namespace {

using namespace ModuleFormats;

struct Format {
    bool (*test)(ModuleScan&);
    bool (*walk)(ModuleScan&);
};

// The loaders in the order libmikmod registers and tries them; the first
// whose test passes reads the module.
constexpr Format kFormats[] = {
    {test669, walk669}, {testAmf, walkAmf}, {testAsy, walkAsy}, {testDsm, walkDsm},
    {testFar, walkFar}, {testGdm, walkGdm}, {testIt, walkIt},   {testImf, walkImf},
    {testMod, walkMod}, {testMed, walkMed}, {testMtm, walkMtm}, {testOkt, walkOkt},
    {testS3m, walkS3m}, {testStm, walkStm}, {testStx, walkStx}, {testUlt, walkUlt},
    {testUmx, walkUmx}, {testUni, walkUni}, {testXm, walkXm},   {testM15, walkM15},
};

// Before any loader, libmikmod tries its unpackers, each allocating the
// unpacked size its header states. PowerPacker and XPK data are held to a
// few megabytes by libmikmod itself; MMCMP may claim 128 MiB and S404 2 GiB.
// MMCMP packs a value in one bit at best (a 16-bit one too), and one S404
// byte extends a copy by at most 255 bytes: a header claiming more is not
// real. What they unpack cannot be seen here; it is read by the loaders.
bool packedFits(ModuleScan& s)
{
    const int64_t n = s.size();
    s.seek(0);
    if (n >= 256 && s.le32() == 0x4352697A && s.le32() == 0x61694E4F && s.le16() == 14) {
        s.le16();
        const uint32_t blocks = s.le16();
        const uint32_t unpacked = s.le32();
        const uint32_t table = s.le32();
        if (blocks && unpacked >= 16 && unpacked <= 0x8000000 && table < n && table + 4 * blocks <= n &&
            unpacked > 16 * n)
            return false;
    }
    s.seek(0);
    if (n > 16 && s.be32() == 0x53343034) {
        const int32_t security = int32_t(s.be32());
        const int32_t unpacked = int32_t(s.be32());
        const int32_t packed = int32_t(s.be32());
        if (security >= 0 && unpacked > 0 && packed > 0 && int64_t(packed) + 16 < n &&
            unpacked > 256 * n)
            return false;
    }
    return true;
}

} // namespace

namespace ModuleCheck {

bool fits(const uint8_t* data, size_t length)
{
    if (!data || length == 0)
        return true;
    ModuleScan packed(data, length);
    if (!packedFits(packed))
        return false;
    for (const Format& f : kFormats) {
        ModuleScan test(data, length);
        if (f.test(test)) {
            ModuleScan walk(data, length);
            return f.walk(walk);
        }
    }
    return true;
}

} // namespace ModuleCheck

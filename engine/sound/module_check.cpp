// module_check.cpp -- picks the format as libmikmod picks its loader, after
// unpacking a packed module as libmikmod does first.
#include "engine/sound/module_check.h"

#include "engine/sound/module_formats.h"
#include "engine/sound/module_unpack.h"

#include <vector>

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

// The first loader whose test takes the data walks it.
bool formatFits(const uint8_t* data, size_t length)
{
    for (const Format& f : kFormats) {
        ModuleScan test(data, length);
        if (f.test(test)) {
            ModuleScan walk(data, length);
            return f.walk(walk);
        }
    }
    return true;
}

} // namespace

namespace ModuleCheck {

bool fits(const uint8_t* data, size_t length)
{
    if (!data || length == 0)
        return true;
    // Before any loader libmikmod unpacks a packed module, and the loaders
    // read what it unpacks to. Should its unpacking fail where this one's
    // did not, it reads the data as it is: both must fit.
    std::vector<uint8_t> unpacked;
    switch (ModuleUnpack::unpack(data, length, unpacked)) {
    case ModuleUnpack::Packing::Refused:
        return false;
    case ModuleUnpack::Packing::Unpacked:
        if (!formatFits(unpacked.data(), unpacked.size()))
            return false;
        break;
    case ModuleUnpack::Packing::None:
        break;
    }
    return formatFits(data, length);
}

} // namespace ModuleCheck

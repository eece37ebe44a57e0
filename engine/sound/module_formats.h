// module_formats.h -- one pair per module format libmikmod reads: the
// loader's own test of the data, and a walk through the data as its loader
// walks it that counts every sample and pattern block on the ModuleScan.
// A test starts at the module's first byte; a walk starts where the scan
// stands (the first byte, or the music inside an Unreal package) and seeks
// from the first byte of the data, as the engine's reader does.
#pragma once
#include "engine/sound/module_scan.h"

// Every walk returns false when the headers declare more than the bytes hold.
namespace ModuleFormats {

// Little-endian numbers in header bytes already read.
inline uint16_t le16At(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t le32At(const uint8_t* p) { return le16At(p) | uint32_t(le16At(p + 2)) << 16; }

// The trackers whose names Scream Tracker 2 and STMIK files carry.
inline constexpr const char* kScreamTrackers[] = {"!Scream!", "BMOD2STM", "WUZAMOD!"};

// Fixed-layout formats (module_formats_fixed.cpp).
bool testMod(ModuleScan& s);
bool walkMod(ModuleScan& s);
bool testM15(ModuleScan& s);
bool walkM15(ModuleScan& s);
bool test669(ModuleScan& s);
bool walk669(ModuleScan& s);
bool testMtm(ModuleScan& s);
bool walkMtm(ModuleScan& s);
bool testStm(ModuleScan& s);
bool walkStm(ModuleScan& s);
bool testUlt(ModuleScan& s);
bool walkUlt(ModuleScan& s);
bool testFar(ModuleScan& s);
bool walkFar(ModuleScan& s);
bool testAsy(ModuleScan& s);
bool walkAsy(ModuleScan& s);

// Formats of chunks, tracks and pointers (module_formats_chunked.cpp).
bool testOkt(ModuleScan& s);
bool walkOkt(ModuleScan& s);
bool testDsm(ModuleScan& s);
bool walkDsm(ModuleScan& s);
bool testAmf(ModuleScan& s);
bool walkAmf(ModuleScan& s);
bool testMed(ModuleScan& s);
bool walkMed(ModuleScan& s);
bool testGdm(ModuleScan& s);
bool walkGdm(ModuleScan& s);
bool testUni(ModuleScan& s);
bool walkUni(ModuleScan& s);

// Instrument formats (module_formats_instrument.cpp).
bool testXm(ModuleScan& s);
bool walkXm(ModuleScan& s);
bool testIt(ModuleScan& s);
bool walkIt(ModuleScan& s);
bool testS3m(ModuleScan& s);
bool walkS3m(ModuleScan& s);
bool testStx(ModuleScan& s);
bool walkStx(ModuleScan& s);
bool testImf(ModuleScan& s);
bool walkImf(ModuleScan& s);

// An Unreal package holding an IT, S3M, XM or MOD (module_formats_umx.cpp):
// its walk finds the music and walks it where it lies.
bool testUmx(ModuleScan& s);
bool walkUmx(ModuleScan& s);

} // namespace ModuleFormats

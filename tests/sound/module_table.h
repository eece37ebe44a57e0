// The module table: one real-shaped module of every format the module check
// walks, in the order libmikmod tries its loaders, each with the name its
// loader gives the module type. The tests and the fuzz seeds are written
// from this one table; `lying` has a sample declare more than the bytes hold.
#pragma once
#include "module_table_instrument.h"

namespace sound_test {

struct TableModule {
    const char* format;
    // Part of the module type libmikmod's loader for the format reports.
    const char* type;
    std::vector<uint8_t> (*build)(bool lying);
};

inline const TableModule kModuleTable[] = {
    {"669", "669", [](bool lying) { return module669(lying ? kLyingFrames : 3000, 3000); }},
    {"amf", "DSMI", amfModule},
    {"asy", "Asylum", asyModule},
    {"dsm", "DSIK", dsmModule},
    {"far", "Farandole", farModule},
    {"gdm", "General DigiMusic", gdmModule},
    {"it", "ImpulseTracker",
     [](bool lying) { return itModule(lying ? kLyingFrames : 5000, false, false, std::vector<uint8_t>(5000, 0)); }},
    {"imf", "Imago Orpheus", imfModule},
    {"mod", "Protracker", modTableModule},
    {"med", "OctaMED", medModule},
    {"mtm", "MTM", mtmModule},
    {"okt", "Oktalyzer", oktModule},
    {"s3m", "Screamtracker 3", [](bool lying) { return s3mModule(lying ? kLyingFrames : 4000, false, 4000); }},
    {"stm", "Screamtracker 2", stmModule},
    {"stx", "STMIK", stxModule},
    {"ult", "Ultra Tracker", ultModule},
    {"umx", "Protracker", umxModule},
    {"uni", "MikCvt", uniModule},
    {"xm", "XM format", [](bool lying) { return xmModule(lying ? kLyingFrames : 3000, 2, 6000); }},
    {"m15", "Soundtracker", m15Module},
};

} // namespace sound_test

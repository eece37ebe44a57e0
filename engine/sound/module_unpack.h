// module_unpack.h -- the packers libmikmod takes a module out of before any
// loader reads it, unpacked here as libmikmod unpacks them so the module
// check reads the bytes the loaders will read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ModuleUnpack {

enum class Packing {
    None,     // no packer's signature: the loaders read the data as it is
    Unpacked, // `out` holds what libmikmod unpacks the data to
    Refused,  // a packer's signature on data this cannot unpack as libmikmod does
};

// Looks for the packers in libmikmod's order: PowerPacker (PP20), MMCMP,
// XPK and StoneCracker (S404). MMCMP and PowerPacker data are unpacked as
// libmikmod unpacks them, into at most 16 times the packed bytes (libmikmod
// holds PowerPacker data to the same; an MMCMP header claiming more is
// refused), and a stream or header that is not whole is refused rather than
// guessed at. XPK and StoneCracker data are refused.
Packing unpack(const uint8_t* data, size_t length, std::vector<uint8_t>& out);

} // namespace ModuleUnpack

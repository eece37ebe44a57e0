// module_check.h -- a tracker module's declared sizes checked against its
// bytes before libmikmod is asked to load it. libmikmod sizes each sample
// buffer by its header and only then finds the data missing, so a few hundred
// bytes could have it ask for hundreds of megabytes.
#pragma once
#include <cstddef>
#include <cstdint>

namespace ModuleCheck {

// True when every sample and pattern block the module's headers declare lies
// in its bytes, read as the loader libmikmod picks for it reads them: a
// sample may lack only what libmikmod's last read of it fills with zeros, a
// compressed one is counted at the fewest bytes its compression can take,
// and all samples together may not take more than the module holds. A packed
// module is held to the same bound on what it unpacks to (MMCMP and
// PowerPacker, unpacked here as libmikmod unpacks them, to at most 16 times
// their bytes); one packed in a way this cannot unpack, or whose packing is
// damaged, is refused. False, before anything is allocated, for a module
// that declares more. Data that no loader recognises passes: libmikmod
// refuses it itself. The loaders mirrored are libmikmod 3.3.11's (the
// configure step holds the build to that version).
bool fits(const uint8_t* data, size_t length);

} // namespace ModuleCheck

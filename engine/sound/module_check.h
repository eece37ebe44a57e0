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
// module's header may not promise more than its packing can expand to.
// False, before anything is allocated, for a module that declares more.
// Data that no loader recognises passes: libmikmod refuses it itself.
bool fits(const uint8_t* data, size_t length);

} // namespace ModuleCheck

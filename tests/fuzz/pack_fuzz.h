// pack_fuzz.h -- what the pack reader's fuzz target and its seeds share.
#pragma once

// The target opens every input without a password and with this one; the
// enciphered seeds use it, so their blocks decipher and the reads go on.
constexpr char kPackFuzzPassword[] = "pw";

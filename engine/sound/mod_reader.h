// mod_reader.h -- the reader libmikmod loads a module through: the module
// bytes with a read position and an end flag.
#pragma once
#include <mikmod.h>

#include <cstdint>
#include <string_view>

// libmikmod's reader comes first, so the MREADER pointer it hands back to the
// callbacks is the ModReader itself.
struct ModReader {
    MREADER reader;
    // The caller's bytes, read in place: a module can be as large as the
    // memory left, so it is never copied. They must outlive the reader, which
    // lives only for one load.
    std::string_view data;
    int32_t position = 0;
    int32_t eofFlag = 0; // 0, or -1 once a read or get ran past the end

    // Reads length bytes (at most 2^31 - 1 of them; see fits()); allocates nothing.
    ModReader(const uint8_t* bytes, uint32_t length);
    ModReader(const ModReader&) = delete;
    ModReader& operator=(const ModReader&) = delete;

    // True when length bytes can be addressed by the signed read position.
    static bool fits(uint32_t length) { return length <= 0x7FFFFFFFu; }

    // Clears the end flag, then moves to offset from the start, the position or
    // the end (SEEK_SET, SEEK_CUR, SEEK_END); 0, or -1 for empty data, another
    // whence or a target outside 0 to 2^31 - 1 (the position is kept).
    static int seek(MREADER* reader, long offset, int whence);
    // The position, -1 for empty data.
    static long tell(MREADER* reader);
    // Zero-fills out, copies what is there; size when all of it was there, else
    // 0 with the end flag set (a short read still copies the rest).
    static BOOL read(MREADER* reader, void* out, size_t size);
    // The next byte (0 to 255), or -1 with the end flag set at the end.
    static int get(MREADER* reader);
    static BOOL eof(MREADER* reader);
};

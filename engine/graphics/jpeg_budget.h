// jpeg_budget.h -- what a JPEG's scan data pays for: the bytes of its scans
// (not markers, tables, comments, fill bytes, what follows the end of the
// image, nor what libjpeg skips unread) bound the picture's pixels and
// passes, before and while it is decoded (inside engine/graphics only).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

// Follows a JPEG byte stream as libjpeg's marker reader does and counts the
// entropy-coded bytes of its scans (a stuffed 0xFF once). Markers, their
// segments, 0xFF fill, restart markers, stray bytes between segments and all
// that follows the end of the image count nothing.
class JpegStreamCounter {
public:
    void feed(const uint8_t* data, size_t n);

    uint64_t scanBytes() const { return scanBytes_; }
    uint32_t scans() const { return scans_; }
    // Whether the bytes fed last lie in a scan.
    bool inScan() const { return inScan_; }

private:
    enum class State : uint8_t { Start, StartCode, Bytes, Fill, LengthHigh, LengthLow, Body, End };
    void marker(uint8_t code);
    void endSegment();

    State state_ = State::Start;
    uint8_t marker_ = 0;
    bool inScan_ = false;
    uint32_t length_ = 0;   // the segment's declared length
    uint32_t offset_ = 0;   // bytes of its body passed
    uint16_t value_ = 0;    // a restart interval being read
    uint16_t restartInterval_ = 0;
    uint64_t scanBytes_ = 0;
    uint32_t scans_ = 0;
};

// A decompressor's bounds. Every byte of the stream's scans pays for a few
// pixels from the start, at the rate of the least data any coding spends on a
// block; arithmetic coding, which can spend far less, pays at its own higher
// rate with the bytes its decoder has taken so far. Bytes libjpeg reports
// skipping unread inside a scan (after its last block, before a restart
// marker) pay nothing from the moment it skips them. Installed as libjpeg's
// progress monitor, which ends a read that goes past what is paid for through
// the error jump, around its data source (to follow the stream as it is read)
// and around its warnings (to hear of the skips).
struct JpegBudget {
    jpeg_progress_mgr progress; // first: libjpeg's progress pointer is the budget
    JpegStreamCounter read;     // the stream as far as libjpeg has taken it
    uint64_t scanBytes;         // of the whole stream
    uint64_t skipped;           // scan bytes libjpeg skipped unread
    uint64_t pixels;            // the picture's; 0 until priced
    uint64_t pixelsPerByte;     // by its coding, for the bytes taken
    // The source's stretch in hand and how far it has been followed.
    const JOCTET* bufferEnd;
    const JOCTET* counted;
    boolean (*fill)(j_decompress_ptr);
    void (*emit)(j_common_ptr, int);
    void (*fail)(j_common_ptr); // the error jump
};

// Installs the budget on a decompressor whose source and error manager are
// set; fail ends the read. Until jpegBudgetPrice is called nothing is refused.
void jpegBudgetInstall(j_decompress_ptr cinfo, JpegBudget& budget, void (*fail)(j_common_ptr));
// After the header: false when the picture is larger than the scan bytes of
// the whole stream could pay for, or holds more scans than they pay for.
bool jpegBudgetPrice(j_decompress_ptr cinfo, const JpegStreamCounter& whole);
// Checks the read so far, as the progress monitor does; for its last rows.
void jpegBudgetCheck(j_decompress_ptr cinfo);

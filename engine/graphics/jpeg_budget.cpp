// jpeg_budget.cpp -- counting a JPEG's scan data as libjpeg's marker reader
// finds it and as its decoder takes it, taking back what libjpeg skips, and
// the rates at which those bytes pay for pixels and passes.
#include "engine/graphics/jpeg_budget.h"

#include <algorithm>
#include <cstring>

namespace {

// Pictures up to this many pixels decode from whatever data there is.
constexpr uint64_t kFreePixels = 1u << 20;
// Larger ones need a byte of scan data for every so many pixels. Huffman
// coding spends at least a bit on every 8 x 8 block, so any byte of a scan
// pays at its rate from the start. Arithmetic coding squeezes a flat picture
// to a few dozen bytes whatever its size, so the bytes its decoder has taken
// pay at rates of its own, above what real pictures reach: photos and drawn
// pictures stay under 2,000 pixels a byte (600 when progressive), a bare
// colour gradient under 10,000; only blank or nearly blank pictures go past.
// A picture in several scans (progressive, or one component a scan) also
// holds the coefficients of the whole picture while its scans arrive, hence
// its lower rate.
constexpr uint64_t kHuffmanPixelsPerByte = 512;
constexpr uint64_t kArithmeticPixelsPerByte = 16384;
constexpr uint64_t kArithmeticScansPixelsPerByte = 4096;
// A progressive file may hold any number of scans, each a pass over the whole
// picture: past this many the file is refused rather than decoded at length.
constexpr uint32_t kMaxScans = 100;
// And all passes together may cover this many pixels for every byte of scans
// (real progressive pictures: under 4,000), past a hundred free megapixels.
constexpr uint64_t kPassPixelsPerByte = 65536;
constexpr uint64_t kFreePassPixels = kFreePixels * kMaxScans;

// Marker codes the counter tells apart.
constexpr uint8_t kTem = 0x01, kSos = 0xDA, kDri = 0xDD;

JpegBudget& budgetOf(j_common_ptr cinfo) { return *reinterpret_cast<JpegBudget*>(cinfo->progress); }

// Follows what libjpeg has taken from the source up to `to`, when that lies
// in the stretch in hand.
void countTo(JpegBudget& budget, const JOCTET* to)
{
    const auto at = reinterpret_cast<uintptr_t>(to), from = reinterpret_cast<uintptr_t>(budget.counted);
    if (at > from && at <= reinterpret_cast<uintptr_t>(budget.bufferEnd)) {
        budget.read.feed(budget.counted, size_t(at - from));
        budget.counted = to;
    }
}

// The source's refill, once the stretch it replaces is followed.
boolean countingFill(j_decompress_ptr cinfo)
{
    JpegBudget& budget = budgetOf(reinterpret_cast<j_common_ptr>(cinfo));
    countTo(budget, budget.bufferEnd);
    const boolean ok = budget.fill(cinfo);
    budget.counted = cinfo->src->next_input_byte;
    budget.bufferEnd = budget.counted + cinfo->src->bytes_in_buffer;
    return ok;
}

// libjpeg warns of every run of bytes it skips looking for a marker, with the
// source just past the run. Inside a scan (after its last block, before a
// restart marker) those bytes were counted as scan data but never decoded.
void countingEmit(j_common_ptr cinfo, int level)
{
    JpegBudget& budget = budgetOf(cinfo);
    if (level < 0 && cinfo->err->msg_code == JWRN_EXTRANEOUS_DATA && cinfo->err->msg_parm.i[0] > 0) {
        countTo(budget, reinterpret_cast<j_decompress_ptr>(cinfo)->src->next_input_byte);
        if (budget.read.inScan())
            budget.skipped += uint64_t(cinfo->err->msg_parm.i[0]);
    }
    budget.emit(cinfo, level);
}

void budgetMonitor(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor)
        jpegBudgetCheck(reinterpret_cast<j_decompress_ptr>(cinfo));
}

uint64_t pixelsPaid(uint64_t bytes, uint64_t perByte) { return std::max(kFreePixels, bytes * perByte); }
uint64_t passesPaid(uint64_t bytes) { return std::max(kFreePassPixels, bytes * kPassPixelsPerByte); }

} // namespace

void JpegStreamCounter::feed(const uint8_t* p, size_t n)
{
    const uint8_t* const end = p + n;
    while (p < end) {
        switch (state_) {
        case State::Start:
            state_ = *p++ == 0xFF ? State::StartCode : State::End;
            break;
        case State::StartCode:
            // libjpeg takes nothing but a start-of-image code first.
            state_ = *p++ == 0xD8 ? State::Bytes : State::End;
            break;
        case State::Bytes: {
            const auto* ff = static_cast<const uint8_t*>(std::memchr(p, 0xFF, size_t(end - p)));
            const uint8_t* stop = ff ? ff : end;
            if (inScan_)
                scanBytes_ += uint64_t(stop - p);
            p = stop;
            if (ff) {
                ++p;
                state_ = State::Fill;
            }
            break;
        }
        case State::Fill: {
            // Any number of 0xFF, then 0 (a stuffed 0xFF data byte) or a marker code.
            const uint8_t code = *p++;
            if (code == 0) {
                scanBytes_ += inScan_ ? 1 : 0;
                state_ = State::Bytes;
            } else if (code != 0xFF) {
                marker(code);
            }
            break;
        }
        case State::LengthHigh:
            length_ = uint32_t(*p++) << 8;
            state_ = State::LengthLow;
            break;
        case State::LengthLow:
            length_ |= *p++;
            offset_ = 0;
            value_ = 0;
            state_ = State::Body;
            if (length_ <= 2) // libjpeg skips nothing for a length below 2
                endSegment();
            break;
        case State::Body: {
            if (marker_ == kDri) {
                value_ = uint16_t(value_ << 8 | *p++);
                ++offset_;
            } else {
                const uint32_t step = uint32_t(std::min<size_t>(length_ - 2 - offset_, size_t(end - p)));
                p += step;
                offset_ += step;
            }
            if (offset_ == length_ - 2)
                endSegment();
            break;
        }
        case State::End:
            return;
        }
    }
}

void JpegStreamCounter::marker(uint8_t code)
{
    state_ = State::Bytes;
    if (code >= 0xD0 && code <= 0xD7) {
        // A restart marker goes on with its scan when the scan has restarts;
        // without, the decoder stops at it and skips what follows.
        inScan_ = inScan_ && restartInterval_ != 0;
        return;
    }
    inScan_ = false;
    const bool segment = code == 0xC0 || code == 0xC1 || code == 0xC2 || code == 0xC4 || code == 0xC9 ||
                         code == 0xCA || code == 0xCC || (code >= kSos && code <= kDri) ||
                         (code >= 0xE0 && code <= 0xEF) || code == 0xFE;
    if (segment) {
        marker_ = code;
        state_ = State::LengthHigh;
    } else if (code != kTem) {
        // The end of the image, a second start, or a marker libjpeg refuses:
        // it reads nothing further.
        state_ = State::End;
    }
}

void JpegStreamCounter::endSegment()
{
    state_ = State::Bytes;
    if (marker_ == kSos) {
        inScan_ = true;
        ++scans_;
    } else if (marker_ == kDri) {
        restartInterval_ = value_;
    }
}

void jpegBudgetInstall(j_decompress_ptr cinfo, JpegBudget& budget, void (*fail)(j_common_ptr))
{
    budget = JpegBudget{};
    budget.progress.progress_monitor = budgetMonitor;
    budget.fail = fail;
    budget.fill = cinfo->src->fill_input_buffer;
    cinfo->src->fill_input_buffer = countingFill;
    budget.counted = cinfo->src->next_input_byte;
    budget.bufferEnd = budget.counted + cinfo->src->bytes_in_buffer;
    budget.emit = cinfo->err->emit_message;
    cinfo->err->emit_message = countingEmit;
    cinfo->progress = &budget.progress;
}

bool jpegBudgetPrice(j_decompress_ptr cinfo, const JpegStreamCounter& whole)
{
    JpegBudget& budget = budgetOf(reinterpret_cast<j_common_ptr>(cinfo));
    const uint64_t pixels = uint64_t(cinfo->image_width) * cinfo->image_height;
    const uint64_t perByte = !cinfo->arith_code                ? kHuffmanPixelsPerByte
                             : jpeg_has_multiple_scans(cinfo) ? kArithmeticScansPixelsPerByte
                                                              : kArithmeticPixelsPerByte;
    // What the whole stream could pay for, were every byte of its scans decoded.
    const uint64_t bytes = whole.scanBytes();
    if (pixels > pixelsPaid(bytes, perByte) || whole.scans() > kMaxScans ||
        uint64_t(whole.scans()) * pixels > passesPaid(bytes))
        return false;
    budget.scanBytes = bytes;
    budget.pixels = pixels;
    budget.pixelsPerByte = perByte;
    return true;
}

void jpegBudgetCheck(j_decompress_ptr cinfo)
{
    JpegBudget& budget = budgetOf(reinterpret_cast<j_common_ptr>(cinfo));
    if (budget.pixels == 0 || cinfo->total_iMCU_rows == 0)
        return;
    const auto fail = [&] { budget.fail(reinterpret_cast<j_common_ptr>(cinfo)); };
    if (cinfo->input_scan_number > int(kMaxScans))
        fail();
    // The scan bytes, and those libjpeg has taken, less those skipped unread so far.
    countTo(budget, cinfo->src->next_input_byte);
    const auto less = [&](uint64_t bytes) { return bytes > budget.skipped ? bytes - budget.skipped : 0; };
    const uint64_t bytes = less(budget.scanBytes), taken = less(budget.read.scanBytes());
    // The passes so far, in pixels: every earlier scan went over the whole
    // picture, the current one over its rows done. The first pass is the
    // picture's memory (rows of pixels, or of coefficients while scans arrive).
    const uint64_t rows = uint64_t(std::max(cinfo->input_scan_number - 1, 0)) * cinfo->total_iMCU_rows +
                          std::min(cinfo->input_iMCU_row, cinfo->total_iMCU_rows);
    const uint64_t passes = rows * budget.pixels / cinfo->total_iMCU_rows;
    const uint64_t paid = std::max(pixelsPaid(bytes, kHuffmanPixelsPerByte), taken * budget.pixelsPerByte);
    if (std::min(passes, budget.pixels) > paid || passes > passesPaid(bytes))
        fail();
}

// image_jpeg.cpp -- JPEG reading (file or memory, gray or colour, straight
// into RGBA rows, bounded in size, and in memory and passes by the scan data
// it reads) and writing at quality 100 through libjpeg. Library errors jump
// back into the function that set the jump point, so these functions hold no
// object with a destructor.
#include "engine/graphics/image.h"
#include "engine/graphics/image_codecs.h"
#include "engine/graphics/jpeg_budget.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <new>

#include <jpeglib.h>

namespace {

// The standard error manager followed by the jump buffer its error exit returns to.
struct JpegErrorRecord {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// The engine's memory source: libjpeg's source manager and the end-of-image
// code it hands out once the data is used up.
struct JpegMemorySource {
    jpeg_source_mgr manager;
    JOCTET endOfImage[2];
};

// libjpeg's own memory for a picture: its coefficient buffers take up to 6
// bytes a pixel (three components of 2 bytes), plus small working buffers.
constexpr uint64_t kJpegBytesPerPixel = 8;
constexpr uint64_t kJpegMemorySlack = 16u << 20;
// Rows handed to the decoder per call (it may fill fewer).
constexpr uint32_t kJpegRowsAtOnce = 16;

void jpegErrorExit(j_common_ptr cinfo)
{
    cinfo->err->output_message(cinfo);
    longjmp(reinterpret_cast<JpegErrorRecord*>(cinfo->err)->jump, 1);
}

void jpegMemoryInitSource(j_decompress_ptr) {}
void jpegMemoryTermSource(j_decompress_ptr) {}

// Past the end of the data the stream reads as if the image ended there.
boolean jpegMemoryFillInputBuffer(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<JpegMemorySource*>(cinfo->src);
    src->endOfImage[0] = 0xFF;
    src->endOfImage[1] = JPEG_EOI;
    src->manager.next_input_byte = src->endOfImage;
    src->manager.bytes_in_buffer = 2;
    return TRUE;
}

void jpegMemorySkipInputData(j_decompress_ptr cinfo, long n)
{
    if (n <= 0)
        return;
    jpeg_source_mgr* src = cinfo->src;
    while (n > long(src->bytes_in_buffer)) {
        n -= long(src->bytes_in_buffer);
        // Through the source's hook, so whoever counts the data sees it go by.
        src->fill_input_buffer(cinfo);
    }
    src->next_input_byte += n;
    src->bytes_in_buffer -= size_t(n);
}

// Ends a read the budget refuses, as a library error does, without a message.
void jpegRefuse(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<JpegErrorRecord*>(cinfo->err)->jump, 1);
}

void useJumpingErrorExit(JpegErrorRecord& record)
{
    jpeg_std_error(&record.manager);
    record.manager.error_exit = jpegErrorExit;
}

} // namespace

void Image::setJpegMemorySource(jpeg_decompress_struct* cinfo, const uint8_t* data, uint32_t size)
{
    // A source left by an earlier memory read is reused; it lives in the permanent pool.
    if (!cinfo->src || cinfo->src->init_source != jpegMemoryInitSource)
        cinfo->src = static_cast<jpeg_source_mgr*>(cinfo->mem->alloc_small(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegMemorySource)));
    jpeg_source_mgr* src = cinfo->src;
    src->next_input_byte = data;
    src->bytes_in_buffer = size;
    src->init_source = jpegMemoryInitSource;
    src->fill_input_buffer = jpegMemoryFillInputBuffer;
    src->skip_input_data = jpegMemorySkipInputData;
    src->resync_to_restart = jpeg_resync_to_restart;
    src->term_source = jpegMemoryTermSource;
}

bool Image::loadJpeg(const char* source, uint32_t size, bool fromFile)
{
    clear();
    if (!source)
        return false;
    jpeg_decompress_struct cinfo;
    JpegErrorRecord error;
    useJumpingErrorExit(error);
    cinfo.err = &error.manager;
    JpegBudget budget;
    JpegStreamCounter whole;
    // Written after the jump point and read after a jump: kept in memory.
    FILE* volatile file = nullptr;
    uint32_t* volatile pixels = nullptr;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (file)
            std::fclose(file);
        delete[] pixels;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    if (fromFile) {
        file = std::fopen(source, "rb");
        if (!file || !feedFile(file, whole))
            longjmp(error.jump, 1);
        jpeg_stdio_src(&cinfo, file);
    } else {
        whole.feed(reinterpret_cast<const uint8_t*>(source), size);
        setJpegMemorySource(&cinfo, reinterpret_cast<const uint8_t*>(source), size);
    }
    // Only the bytes the decoder reads as scans pay for the picture, as it reads them.
    jpegBudgetInstall(&cinfo, budget, jpegRefuse);
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
        longjmp(error.jump, 1);
    const uint32_t w = cinfo.image_width, h = cinfo.image_height;
    const uint64_t count = uint64_t(w) * h;
    // Only gray and colour pictures convert; four-component ones (CMYK, YCCK) are refused.
    if (count == 0 || count > uint64_t(kMaxPixels) ||
        (cinfo.out_color_space != JCS_GRAYSCALE && cinfo.out_color_space != JCS_RGB))
        longjmp(error.jump, 1);
    // A file cut short decodes as far as its data goes, the rest as the library
    // fills it; but a few bytes of scans must not make a huge picture, nor pass
    // over it scan after scan.
    if (!jpegBudgetPrice(&cinfo, whole))
        longjmp(error.jump, 1);
    // libjpeg-turbo writes R, G, B and an opaque alpha itself, gray as R = G = B:
    // the very bytes of the image's pixels.
    cinfo.out_color_space = JCS_EXT_RGBA;
    // Its own buffers (whole-picture coefficients for progressive files) stay
    // within what a picture of this size needs.
    cinfo.mem->max_memory_to_use = long(count * kJpegBytesPerPixel + kJpegMemorySlack);
    if (!jpeg_start_decompress(&cinfo) || cinfo.output_components != 4 || cinfo.output_width != w ||
        cinfo.output_height != h)
        longjmp(error.jump, 1);

    // Every row is written by the decoder, so the buffer needs no clearing.
    pixels = new (std::nothrow) uint32_t[count];
    if (!pixels)
        longjmp(error.jump, 1);
    JSAMPROW rows[kJpegRowsAtOnce];
    while (cinfo.output_scanline < cinfo.output_height) {
        const uint32_t y = cinfo.output_scanline;
        const uint32_t n = std::min<uint32_t>(kJpegRowsAtOnce, h - y);
        for (uint32_t i = 0; i < n; ++i)
            rows[i] = reinterpret_cast<JSAMPROW>(pixels + size_t(y + i) * w);
        if (jpeg_read_scanlines(&cinfo, rows, n) == 0)
            longjmp(error.jump, 1);
    }
    jpegBudgetCheck(&cinfo);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (file)
        std::fclose(file);
    adopt(pixels, int(w), int(h));
    return true;
}

bool writeJpeg(const Image& image, FILE* file)
{
    jpeg_compress_struct cinfo;
    JpegErrorRecord error;
    // A write error (a full disk) reports failure instead of ending the process.
    useJumpingErrorExit(error);
    cinfo.err = &error.manager;
    uint8_t* volatile row = nullptr;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        delete[] row;
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    row = new (std::nothrow) uint8_t[size_t(image.width()) * 3];
    if (!row)
        longjmp(error.jump, 1);
    jpeg_start_compress(&cinfo, TRUE);
    for (int y = 0; y < image.height(); ++y) {
        const uint32_t* in = image.pixels() + size_t(y) * size_t(image.width());
        for (int x = 0; x < image.width(); ++x) {
            row[3 * x] = uint8_t(in[x]);
            row[3 * x + 1] = uint8_t(in[x] >> 8);
            row[3 * x + 2] = uint8_t(in[x] >> 16);
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    delete[] row;
    return true;
}

// image_jpeg.cpp -- JPEG reading (file or memory, gray or colour) and writing
// at quality 100 through libjpeg. Library errors jump back into the function
// that set the jump point, so these functions hold no object with a destructor.
#include "engine/graphics/image.h"
#include "engine/graphics/image_codecs.h"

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
        jpegMemoryFillInputBuffer(cinfo);
    }
    src->next_input_byte += n;
    src->bytes_in_buffer -= size_t(n);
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
    // Written after the jump point and read after a jump: kept in memory.
    FILE* volatile file = nullptr;
    uint8_t* volatile row = nullptr;
    uint32_t* volatile pixels = nullptr;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (file)
            std::fclose(file);
        delete[] row;
        delete[] pixels;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    if (fromFile) {
        file = std::fopen(source, "rb");
        if (!file)
            longjmp(error.jump, 1);
        jpeg_stdio_src(&cinfo, file);
    } else {
        setJpegMemorySource(&cinfo, reinterpret_cast<const uint8_t*>(source), size);
    }
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
        longjmp(error.jump, 1);
    const uint32_t w = cinfo.image_width, h = cinfo.image_height;
    // Only gray and colour pictures convert; four-component ones (CMYK, YCCK) are refused.
    const bool gray = cinfo.out_color_space == JCS_GRAYSCALE;
    if (w == 0 || h == 0 || w > uint32_t(kMaxDecodedSide) || h > uint32_t(kMaxDecodedSide) ||
        (!gray && cinfo.out_color_space != JCS_RGB))
        longjmp(error.jump, 1);
    if (!jpeg_start_decompress(&cinfo) || cinfo.output_components != (gray ? 1 : 3) ||
        cinfo.output_width != w || cinfo.output_height != h)
        longjmp(error.jump, 1);

    pixels = new (std::nothrow) uint32_t[size_t(w) * h]();
    row = new (std::nothrow) uint8_t[size_t(w) * 3];
    if (!pixels || !row)
        longjmp(error.jump, 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        uint32_t y = cinfo.output_scanline;
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1)
            longjmp(error.jump, 1);
        uint32_t* out = pixels + size_t(y) * w;
        for (uint32_t x = 0; x < w; ++x) {
            if (gray)
                out[x] = 0xFF000000u | row[x] * 0x010101u;
            else
                out[x] = 0xFF000000u | uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    delete[] row;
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

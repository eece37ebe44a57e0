// image_encoders.h -- small PNG and JPEG encoders that build test pictures in
// memory straight through libpng and libjpeg, independent of the engine's code.
#pragma once
#include <png.h>

#include <cstdio>
#include <jpeglib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct PngPicture {
    PngPicture(int w, int h, int type, int depth, bool interlace, std::vector<uint8_t> packedRows = {},
               std::vector<png_color> colours = {}, std::vector<uint8_t> alphas = {})
        : width(w), height(h), colourType(type), bitDepth(depth), interlaced(interlace),
          rows(std::move(packedRows)), palette(std::move(colours)), trnsAlpha(std::move(alphas))
    {
    }

    int width = 1, height = 1;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint8_t> rows;          // packed rows as libpng takes them, top first
    std::vector<png_color> palette;
    std::vector<uint8_t> trnsAlpha;     // palette alphas
    bool trnsColour = false;            // a tRNS colour for gray or RGB pictures
    png_color_16 trns = {};
};

inline void appendToString(png_structp png, png_bytep data, png_size_t n)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

inline std::string encodePng(const PngPicture& pic)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendToString, nullptr);
    png_set_IHDR(png, info, pic.width, pic.height, pic.bitDepth, pic.colourType,
                 pic.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!pic.palette.empty())
        png_set_PLTE(png, info, pic.palette.data(), int(pic.palette.size()));
    if (!pic.trnsAlpha.empty())
        png_set_tRNS(png, info, pic.trnsAlpha.data(), int(pic.trnsAlpha.size()), nullptr);
    if (pic.trnsColour)
        png_set_tRNS(png, info, nullptr, 0, &pic.trns);
    png_write_info(png, info);
    std::vector<png_bytep> rows(pic.height);
    size_t stride = pic.rows.size() / pic.height;
    for (int y = 0; y < pic.height; ++y)
        rows[y] = const_cast<png_bytep>(pic.rows.data() + y * stride);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A JPEG of width x height pixels of `components` samples each (1 gray, 3 RGB,
// 4 CMYK), every pixel the given samples. Baseline, or progressive with
// libjpeg's usual scans, or with the scans given.
inline std::string encodeJpeg(int width, int height, int components, const std::vector<uint8_t>& sample,
                              int quality = 100, bool progressive = false, std::vector<jpeg_scan_info> scans = {})
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (!scans.empty()) {
        cinfo.scan_info = scans.data();
        cinfo.num_scans = int(scans.size());
    } else if (progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row;
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < components; ++c)
            row.push_back(uint8_t(sample[c] + (x * 3) % 7)); // a little texture
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    free(buffer);
    return out;
}

// A TGA: the 18-byte header and the given pixel bytes; uncompressed gray (3)
// or true-colour (2) by the depth unless another image type is given.
inline std::string makeTga(int width, int height, int bits, const std::string& pixels, int colourMapType = 0,
                           int imageType = -1)
{
    std::string t(18, '\0');
    t[1] = char(colourMapType);
    t[2] = char(imageType >= 0 ? imageType : bits == 8 ? 3 : 2);
    t[12] = char(width & 0xFF);
    t[13] = char(width >> 8);
    t[14] = char(height & 0xFF);
    t[15] = char(height >> 8);
    t[16] = char(bits);
    return t + pixels;
}

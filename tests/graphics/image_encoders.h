// image_encoders.h -- small PNG and JPEG encoders that build test pictures in
// memory straight through libpng and libjpeg, independent of the engine's code.
#pragma once
#include <png.h>

#include <cstdio>
#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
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

// A number as PNG writes it: four bytes, big-endian.
inline std::string pngNumber(uint32_t v)
{
    return {char(v >> 24), char(v >> 16 & 0xFF), char(v >> 8 & 0xFF), char(v & 0xFF)};
}

// A PNG chunk as it stands in a file: length, type, data and the CRC of type
// and data (one more than that when badCrc is set).
inline std::string pngChunk(const std::string& type, const std::string& data, bool badCrc = false)
{
    const std::string body = type + data;
    const auto crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
    return pngNumber(uint32_t(data.size())) + body + pngNumber(crc + (badCrc ? 1 : 0));
}

inline const std::string kPngSignature = "\x89PNG\r\n\x1a\n";
inline const std::string kPngEnd = pngChunk("IEND", "");

// The signature and header of a w x h picture, and for a palette picture a
// grey palette of 256 colours: what comes before its image data.
inline std::string pngStart(uint32_t w, uint32_t h, int depth, int colourType, bool interlaced)
{
    std::string start = kPngSignature + pngChunk("IHDR", pngNumber(w) + pngNumber(h) +
                                                           std::string{char(depth), char(colourType), 0, 0,
                                                                       char(interlaced ? 1 : 0)});
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        std::string grey;
        for (int i = 0; i < 256; ++i)
            grey += std::string(3, char(i));
        start += pngChunk("PLTE", grey);
    }
    return start;
}

// Bytes deflated into a zlib stream at the given level, with zlib's largest
// working memory (its best ratio).
inline std::string zlibOf(const std::string& raw, int level = 9)
{
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, uLong(raw.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = uInt(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// How encodeJpeg codes its picture.
struct JpegCoding {
    int quality = 100;
    bool progressive = false;           // libjpeg's usual progressive scans
    std::vector<jpeg_scan_info> scans = {}; // or these scans
    bool arithmetic = false;            // arithmetic coding instead of Huffman
    bool fullChroma = false;            // colour kept at full resolution (4:4:4)
    size_t padding = 0;                 // bytes of a comment segment, to make the file larger
    unsigned restartInterval = 0;       // MCUs between restart markers (0: none)
};

// A JPEG of width x height pixels of `components` samples each (1 gray, 3 RGB,
// 4 CMYK), coded as asked; fill writes row y's samples.
inline std::string encodeJpegRows(int width, int height, int components,
                                  const std::function<void(int y, uint8_t* row)>& fill, const JpegCoding& coding)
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
    jpeg_set_quality(&cinfo, coding.quality, TRUE);
    cinfo.arith_code = coding.arithmetic;
    cinfo.restart_interval = coding.restartInterval;
    if (coding.fullChroma)
        for (int c = 0; c < cinfo.num_components; ++c)
            cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    if (!coding.scans.empty()) {
        cinfo.scan_info = coding.scans.data();
        cinfo.num_scans = int(coding.scans.size());
    } else if (coding.progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    for (size_t left = coding.padding; left > 0;) {
        const unsigned n = unsigned(std::min<size_t>(left, 60000));
        const std::vector<JOCTET> comment(n, 'c');
        jpeg_write_marker(&cinfo, JPEG_COM, comment.data(), n);
        left -= n;
    }
    std::vector<uint8_t> row(size_t(width) * size_t(components));
    while (cinfo.next_scanline < cinfo.image_height) {
        fill(int(cinfo.next_scanline), row.data());
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    free(buffer);
    return out;
}

// Every pixel the given samples, with a little texture across each row.
inline std::string encodeJpeg(int width, int height, int components, const std::vector<uint8_t>& sample,
                              const JpegCoding& coding = {})
{
    return encodeJpegRows(width, height, components, [&](int, uint8_t* row) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                *row++ = uint8_t(sample[size_t(c)] + (x * 3) % 7);
    }, coding);
}

// A picture with the grain of a photo, grey or colour: its scans hold data
// in proportion to its size.
inline std::string encodeGrainyJpeg(int width, int height, int components, const JpegCoding& coding)
{
    return encodeJpegRows(width, height, components, [&](int y, uint8_t* row) {
        for (int x = 0; x < width * components; ++x)
            row[x] = uint8_t(((uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u)) % 61 + 90);
    }, coding);
}

// The JPEG with its frame header (of any coding) claiming other sides. The
// data stays that of the smaller picture: a decoder fills in the rest.
inline std::string withSides(std::string jpeg, int w, int h)
{
    for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
        const uint8_t marker = uint8_t(jpeg[i + 1]);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (uint8_t(jpeg[i]) == 0xFF && frame) {
            jpeg[i + 5] = char(h >> 8);
            jpeg[i + 6] = char(h & 0xFF);
            jpeg[i + 7] = char(w >> 8);
            jpeg[i + 8] = char(w & 0xFF);
            break;
        }
    }
    return jpeg;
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

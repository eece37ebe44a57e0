// image_codecs.cpp -- choosing a reader by image type, and writing an image out.
#include "engine/graphics/image.h"
#include "engine/graphics/image_codecs.h"

#include <cstdio>

// The readers take the bytes as a char pointer, with fromFile false and size as their length; an
// unknown type returns false before any reader clears the image.
bool Image::loadFromMemory(const uint8_t* data, uint32_t size, int type)
{
    const char* source = reinterpret_cast<const char*>(data);
    switch (type) {
    case ImageTypePng: return loadPng(source, size, false);
    case ImageTypeJpeg: return loadJpeg(source, size, false);
    case ImageTypeTga: return loadTga(source, size, false);
    default: return false;
    }
}

bool Image::loadFromFile(const char* path, int type)
{
    switch (type) {
    // From a file the readers take source as the path, so size is passed as 0.
    case ImageTypePng: return loadPng(path, 0, true);
    case ImageTypeJpeg: return loadJpeg(path, 0, true);
    case ImageTypeTga: return loadTga(path, 0, true);
    default: return false;
    }
}

bool Image::save(const char* path, int format) const
{
    if (!pixels_ || width_ <= 0 || height_ <= 0 || !path)
        return false;
    // Checked before fopen, so an unknown format never creates or truncates the file at path.
    if (format != ImageTypePng && format != ImageTypeJpeg)
        return false;
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    bool ok = format == ImageTypePng ? writePng(*this, file) : writeJpeg(*this, file);
    // A failed flush (a full disk) is a failed write too.
    if (std::fclose(file) != 0)
        ok = false;
    return ok;
}

uint64_t fileLength(FILE* file)
{
    // Seeks to the end to read the length from ftell, then back to where the file stood; any
    // failed tell or seek gives 0.
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0 || end < 0)
        return 0;
    return uint64_t(end);
}

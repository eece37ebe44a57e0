// image_codecs.h -- the image writers behind Image::save, and what the readers
// share (inside engine/graphics only).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

class Image;

// Writes a non-empty image to an open file; false on a library or write error.
bool writePng(const Image& image, FILE* file);
bool writeJpeg(const Image& image, FILE* file);

// The length of an open file, its position kept; 0 when it cannot be told.
uint64_t fileLength(FILE* file);

// Hands the bytes of an open file from its position on to counter.feed,
// keeping the position; false when the file cannot be read.
template <class Counter> bool feedFile(FILE* file, Counter& counter)
{
    const long start = std::ftell(file);
    if (start < 0)
        return false;
    uint8_t block[16384];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0)
        counter.feed(block, n);
    return !std::ferror(file) && std::fseek(file, start, SEEK_SET) == 0;
}

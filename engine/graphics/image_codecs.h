// image_codecs.h -- the image writers behind Image::save, and what the readers
// share (inside engine/graphics only).
#pragma once
#include <cstdint>
#include <cstdio>

class Image;

// Writes a non-empty image to an open file; false on a library or write error.
bool writePng(const Image& image, FILE* file);
bool writeJpeg(const Image& image, FILE* file);

// The length of an open file, its position kept; 0 when it cannot be told.
uint64_t fileLength(FILE* file);

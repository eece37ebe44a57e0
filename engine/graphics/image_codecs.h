// image_codecs.h -- the image writers behind Image::save (inside engine/graphics only).
#pragma once
#include <cstdio>

class Image;

// Writes a non-empty image to an open file; false on a library or write error.
bool writePng(const Image& image, FILE* file);
bool writeJpeg(const Image& image, FILE* file);

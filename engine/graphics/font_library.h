// font_library.h -- the process's one FreeType library (inside engine/graphics only).
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

// Created on first use and released at exit; null when FreeType cannot start.
FT_Library fontLibrary();

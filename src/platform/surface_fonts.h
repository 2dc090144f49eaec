// The font files built into the program for the text styles of the pictures (DejaVu, from
// assets/fonts/).
#pragma once
#include <cstddef>

enum class BuiltInFont { Sans, SansBold, MonoBold };

struct FontFile {
    const unsigned char* data;
    size_t size;
};

// The bytes of a built-in font file.
FontFile font_file(BuiltInFont font);

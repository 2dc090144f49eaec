// The three font files of the pictures, built into the program from assets/fonts/ so that no
// font is looked for at run time and every machine draws the same glyphs.
#include "platform/surface_fonts.h"

#ifndef ORBITEER_FONT_DIR
#error "ORBITEER_FONT_DIR must name the folder of the bundled fonts"
#endif

#define ORBITEER_FONT_FILE(symbol, file)        \
    asm(".section .rodata\n"                    \
        ".balign 16\n"                          \
        ".globl " #symbol "\n" #symbol          \
        ":\n"                                   \
        ".incbin \"" ORBITEER_FONT_DIR "/" file \
        "\"\n"                                  \
        ".globl " #symbol "_end\n" #symbol      \
        "_end:\n"                               \
        ".byte 0\n"                             \
        ".previous\n");                         \
    extern "C" const unsigned char symbol[];    \
    extern "C" const unsigned char symbol##_end[];

ORBITEER_FONT_FILE(orbiteer_font_sans, "DejaVuSans.ttf")
ORBITEER_FONT_FILE(orbiteer_font_sans_bold, "DejaVuSans-Bold.ttf")
ORBITEER_FONT_FILE(orbiteer_font_mono_bold, "DejaVuSansMono-Bold.ttf")

FontFile font_file(BuiltInFont font) {
    switch (font) {
    case BuiltInFont::Sans:
        return {orbiteer_font_sans, size_t(orbiteer_font_sans_end - orbiteer_font_sans)};
    case BuiltInFont::SansBold:
        return {orbiteer_font_sans_bold,
                size_t(orbiteer_font_sans_bold_end - orbiteer_font_sans_bold)};
    case BuiltInFont::MonoBold:
        return {orbiteer_font_mono_bold,
                size_t(orbiteer_font_mono_bold_end - orbiteer_font_mono_bold)};
    }
    return {nullptr, 0};
}

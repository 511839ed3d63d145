/*
 * Draws text in a fixed bitmap font. Each character picks a 13-row glyph, in which bits 7 down to
 * 2 of each row's byte set columns 0 to 5. Each character then moves x on by 6 pixels.
 */
#include "display/smallfont.h"

#include <cstdint>

namespace cb {

namespace {

// Windows-1252 characters 32 to 255, 13 rows each, the leftmost pixel in bit 7.
constexpr uint8_t kGlyphs[224][kSmallFontHeight] = {
#include "display/smallfont_glyphs.inc"
};

} // namespace

int DrawSmallText(Surface& surface, int x, int y, std::string_view text, uint32_t pixel) {
    for (char c : text) {
        auto code = static_cast<unsigned char>(c);
        // Bytes of 32 and up index the table directly: 'A' (65) reads glyph 33, and byte 255 reads
        // glyph 223, the last.
        if (code < 32) code = '?';
        const uint8_t* rows = kGlyphs[code - 32];
        for (int row = 0; row < kSmallFontHeight; ++row)
            for (int column = 0; column < kSmallFontWidth; ++column)
                if (rows[row] & (0x80 >> column)) surface.SetPixel(x + column, y + row, pixel);
        x += kSmallFontWidth;
    }
    return x;
}

} // namespace cb

// Picture files made by the tests themselves, byte by byte where Qt writes no such file (GIF, run-length
// and 16- and 32-bit BMP) and through Qt's writers for the rest.
#pragma once

#include <QBuffer>
#include <QImage>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cb::tests {

using PixelAt = std::function<uint32_t(int x, int y)>; // 0xRRGGBB

inline void PutLittle(std::string& bytes, uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A BMP's file and info headers for an uncompressed or run-length picture of the given depth.
inline std::string BmpHeader(int width, int height, int bits, uint32_t compression, uint32_t pixelBytes,
                             uint32_t paletteEntries = 0, uint32_t extra = 0) {
    std::string bytes = "BM";
    const uint32_t offset = 54 + paletteEntries * 4 + extra;
    PutLittle(bytes, offset + pixelBytes, 4);
    PutLittle(bytes, 0, 4);
    PutLittle(bytes, offset, 4);
    PutLittle(bytes, 40, 4);
    PutLittle(bytes, static_cast<uint32_t>(width), 4);
    PutLittle(bytes, static_cast<uint32_t>(height), 4);
    PutLittle(bytes, 1, 2);
    PutLittle(bytes, static_cast<uint32_t>(bits), 2);
    PutLittle(bytes, compression, 4);
    PutLittle(bytes, pixelBytes, 4);
    PutLittle(bytes, 2835, 4);
    PutLittle(bytes, 2835, 4);
    PutLittle(bytes, paletteEntries, 4);
    PutLittle(bytes, 0, 4);
    return bytes;
}

// A 24-bit BMP whose pixels the function gives.
inline std::string Bmp24(int width, int height, const PixelAt& pixel) {
    const int row = (width * 3 + 3) / 4 * 4;
    std::string bytes = BmpHeader(width, height, 24, 0, static_cast<uint32_t>(row * height));
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            PutLittle(bytes, pixel(x, y), 3);
        bytes.append(static_cast<size_t>(row - width * 3), '\0');
    }
    return bytes;
}

// A 32-bit BMP without alpha: the fourth byte of each pixel is zero, as most writers leave it.
inline std::string Bmp32(int width, int height, const PixelAt& pixel) {
    std::string bytes = BmpHeader(width, height, 32, 0, static_cast<uint32_t>(width * height * 4));
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
            PutLittle(bytes, pixel(x, y) & 0xffffff, 4);
    return bytes;
}

// A 16-bit BMP in the 5-5-5 layout.
inline std::string Bmp16(int width, int height, const PixelAt& pixel) {
    const int row = (width * 2 + 3) / 4 * 4;
    std::string bytes = BmpHeader(width, height, 16, 0, static_cast<uint32_t>(row * height));
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixel(x, y);
            PutLittle(bytes, ((p >> 19) & 31) << 10 | ((p >> 11) & 31) << 5 | ((p >> 3) & 31), 2);
        }
        bytes.append(static_cast<size_t>(row - width * 2), '\0');
    }
    return bytes;
}

// An 8-bit run-length BMP of a grey ramp: index i is grey i, each row a few runs, ended by end-of-line
// codes and the end-of-bitmap code.
inline std::string BmpRle8(int width, int height) {
    std::string pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width;) {
            const int run = std::min(width - x, 7);
            pixels.push_back(static_cast<char>(run));
            pixels.push_back(static_cast<char>((x + y * 3) & 0xff));
            x += run;
        }
        pixels.append("\0\0", 2);
    }
    pixels.append("\0\1", 2);
    std::string bytes = BmpHeader(width, height, 8, 1, static_cast<uint32_t>(pixels.size()), 256);
    for (uint32_t i = 0; i < 256; ++i)
        PutLittle(bytes, i << 16 | i << 8 | i, 4);
    return bytes + pixels;
}

// Where a GIF's one frame lies on its screen, and the colour table it brings of its own (none: it uses the
// file's table). The screen is the frame's size when none is given.
struct GifLayout {
    int screenWidth = 0, screenHeight = 0;
    int left = 0, top = 0;
    std::vector<uint32_t> framePalette;
    uint8_t background = 0; // the screen's background colour, an index into a table
};

// A table of 256 colours, as a GIF holds them (red, green, blue), from up to 256 0xRRGGBB values.
inline void PutGifTable(std::string& bytes, const std::vector<uint32_t>& palette) {
    for (size_t i = 0; i < 256; ++i) {
        const uint32_t colour = i < palette.size() ? palette[i] : 0;
        bytes.push_back(static_cast<char>(colour >> 16 & 0xff));
        bytes.push_back(static_cast<char>(colour >> 8 & 0xff));
        bytes.push_back(static_cast<char>(colour & 0xff));
    }
}

// A GIF of one frame whose colours come from a palette of up to 256 entries; its image data is coded with
// a clear code often enough that every code stays 9 bits wide.
inline std::string Gif(int width, int height, const std::vector<uint32_t>& palette,
                       const std::function<uint8_t(int x, int y)>& index, const GifLayout& layout = {}) {
    std::string bytes = "GIF89a";
    PutLittle(bytes, static_cast<uint32_t>(layout.screenWidth ? layout.screenWidth : width), 2);
    PutLittle(bytes, static_cast<uint32_t>(layout.screenHeight ? layout.screenHeight : height), 2);
    bytes.push_back(static_cast<char>(0xf7)); // a table of 256 colours
    bytes.push_back(static_cast<char>(layout.background));
    bytes.push_back(0);
    PutGifTable(bytes, palette);
    bytes.push_back(0x2c);
    PutLittle(bytes, static_cast<uint32_t>(layout.left), 2);
    PutLittle(bytes, static_cast<uint32_t>(layout.top), 2);
    PutLittle(bytes, static_cast<uint32_t>(width), 2);
    PutLittle(bytes, static_cast<uint32_t>(height), 2);
    if (layout.framePalette.empty()) {
        bytes.push_back(0);
    } else {
        bytes.push_back(static_cast<char>(0x87)); // a table of 256 colours of its own
        PutGifTable(bytes, layout.framePalette);
    }
    bytes.push_back(8); // the code size
    std::string data;
    uint32_t bitBuffer = 0;
    int bits = 0;
    auto code = [&](uint32_t value) {
        bitBuffer |= value << bits;
        bits += 9;
        while (bits >= 8) {
            data.push_back(static_cast<char>(bitBuffer & 0xff));
            bitBuffer >>= 8;
            bits -= 8;
        }
    };
    int sinceClear = 0;
    code(256);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (sinceClear == 250) {
                code(256);
                sinceClear = 0;
            }
            code(index(x, y));
            ++sinceClear;
        }
    code(257);
    if (bits > 0) data.push_back(static_cast<char>(bitBuffer & 0xff));
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t length = std::min<size_t>(255, data.size() - at);
        bytes.push_back(static_cast<char>(length));
        bytes.append(data, at, length);
    }
    bytes.push_back(0);
    bytes.push_back(0x3b);
    return bytes;
}

// A picture written by Qt in one of its formats ("BMP", "JPEG", "PNG"), from an image of the given format.
inline std::string QtWritten(int width, int height, const PixelAt& pixel, const char* format,
                             QImage::Format imageFormat = QImage::Format_RGB32) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, 0xff000000u | pixel(x, y));
    if (imageFormat != QImage::Format_RGB32) image = image.convertToFormat(imageFormat);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data.toStdString();
}

} // namespace cb::tests

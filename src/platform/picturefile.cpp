// Reading the structure of BMP, JPEG and GIF files far enough to know whether they were cut short.
#include "platform/picturefile.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace cb::platform {

namespace {

uint32_t Little(std::string_view bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

unsigned char Byte(std::string_view bytes, size_t at) { return static_cast<unsigned char>(bytes[at]); }

// Run-length pixels end with the end-of-bitmap code; a file that ends before it lost the rest of its runs.
bool RunsCutShort(std::string_view bytes, uint64_t at, bool fourBits) {
    const uint64_t size = bytes.size();
    for (;;) {
        if (at + 2 > size) return true;
        const unsigned count = Byte(bytes, at), value = Byte(bytes, at + 1);
        at += 2;
        if (count != 0 || value == 0) continue; // a run of one colour, or the end of a line
        if (value == 1) return false;           // the end of the bitmap
        if (value == 2) {                       // a move right and down
            at += 2;
            continue;
        }
        // So many pixels given one by one, padded to a whole number of 16-bit words.
        const uint64_t given = fourBits ? (value + 1) / 2 : value;
        at += (given + 1) / 2 * 2;
    }
}

bool BmpCutShort(std::string_view bytes) {
    const uint64_t size = bytes.size();
    if (size < 18) return true;
    const uint64_t pixelsAt = Little(bytes, 10, 4);
    const uint32_t header = Little(bytes, 14, 4);
    int64_t width = 0, height = 0;
    uint32_t bits = 0, compression = 0;
    if (header == 12) {
        if (size < 26) return true;
        width = Little(bytes, 18, 2);
        height = Little(bytes, 20, 2);
        bits = Little(bytes, 24, 2);
    } else {
        if (size < 34) return true;
        width = static_cast<int32_t>(Little(bytes, 18, 4));
        height = static_cast<int32_t>(Little(bytes, 22, 4));
        bits = Little(bytes, 28, 2);
        compression = Little(bytes, 30, 4);
    }
    if (compression == 1 || compression == 2) return RunsCutShort(bytes, pixelsAt, compression == 2);
    // Embedded pictures have no size to compute; a header that makes no sense is the decoder's to refuse.
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    if (!uncompressed || width <= 0 || height == 0 || bits == 0 || bits > 64) return false;
    const uint64_t row = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
    return size < pixelsAt + row * rows;
}

// Skips a GIF's data sub-blocks from at up to and past their terminator; false when the file ends first.
bool SkipSubBlocks(std::string_view bytes, size_t& at) {
    for (;;) {
        if (at >= bytes.size()) return false;
        const size_t length = Byte(bytes, at++);
        if (length == 0) return true;
        at += length;
    }
}

// The bytes of the colour table a GIF's screen or frame descriptor announces in its packed byte.
size_t ColourTableBytes(unsigned char packed) { return packed & 0x80 ? size_t{3} << ((packed & 7) + 1) : 0; }

// A GIF's blocks up to its first frame: where they start (after the file's colour table), where that frame
// starts (its 0x2C byte), and whether a graphic control came before it.
struct GifStart {
    // Ends: the file ends first. Foreign: the trailer, or a block no GIF has.
    enum { Frame, Ends, Foreign } found;
    size_t blocks = 0;
    size_t at = 0;
    bool graphicControl = false;
};

GifStart WalkToFirstFrame(std::string_view bytes) {
    GifStart start{GifStart::Ends};
    if (bytes.size() < 13) return start;
    start.blocks = 13 + ColourTableBytes(Byte(bytes, 10));
    size_t at = start.blocks;
    for (;;) {
        if (at >= bytes.size()) return start;
        const unsigned char block = Byte(bytes, at);
        if (block == 0x2C) {
            start.found = GifStart::Frame;
            start.at = at;
            return start;
        }
        if (block != 0x21) {
            start.found = GifStart::Foreign;
            return start;
        }
        if (at + 1 < bytes.size() && Byte(bytes, at + 1) == 0xF9) start.graphicControl = true;
        at += 2; // the extension's introducer and label, then its data
        if (!SkipSubBlocks(bytes, at)) return start;
    }
}

bool GifCutShort(std::string_view bytes) {
    const GifStart start = WalkToFirstFrame(bytes);
    // A foreign block is the decoder's to refuse.
    if (start.found != GifStart::Frame) return start.found == GifStart::Ends;
    size_t at = start.at + 1;
    if (at + 9 > bytes.size()) return true;
    const unsigned char frame = Byte(bytes, at + 8);
    at += 9 + ColourTableBytes(frame);
    ++at; // the code size
    return !SkipSubBlocks(bytes, at);
}

bool JpegCutShort(std::string_view bytes) {
    const size_t n = bytes.size();
    size_t at = 2;
    for (;;) {
        // The next marker: fill bytes of 0xFF before it, stray bytes skipped as the decoder skips them.
        while (at < n && Byte(bytes, at) != 0xFF)
            ++at;
        while (at < n && Byte(bytes, at) == 0xFF)
            ++at;
        if (at >= n) return true;
        const unsigned char marker = Byte(bytes, at++);
        if (marker == 0xD9) return false; // the end of the image
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (at + 2 > n) return true;
        const size_t length = static_cast<size_t>(Byte(bytes, at)) << 8 | Byte(bytes, at + 1);
        if (length < 2) return false;
        if (at + length > n) return true;
        at += length;
        if (marker != 0xDA) continue;
        // The scan's coded data runs up to the next marker that is not a stuffed 0xFF or a restart.
        for (;;) {
            const void* found = std::memchr(bytes.data() + at, 0xFF, n - at);
            if (!found) return true;
            at = static_cast<size_t>(static_cast<const char*>(found) - bytes.data());
            if (at + 1 >= n) return true;
            const unsigned char next = Byte(bytes, at + 1);
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                at += 2;
                continue;
            }
            break;
        }
    }
}

} // namespace

PictureKind KindOfPicture(std::string_view bytes) {
    if (bytes.starts_with("BM")) return PictureKind::Bmp;
    if (bytes.starts_with("\xFF\xD8")) return PictureKind::Jpeg;
    if (bytes.starts_with("GIF8")) return PictureKind::Gif;
    if (bytes.starts_with("\x89PNG\r\n\x1A\n")) return PictureKind::Png;
    return PictureKind::Unknown;
}

bool PictureCutShort(std::string_view bytes) {
    switch (KindOfPicture(bytes)) {
    case PictureKind::Bmp:
        return BmpCutShort(bytes);
    case PictureKind::Jpeg:
        return JpegCutShort(bytes);
    case PictureKind::Gif:
        return GifCutShort(bytes);
    case PictureKind::Png:
    case PictureKind::Unknown:
        return false;
    }
    return false;
}

std::optional<std::string> GifWithFirstFrameColoursGlobal(std::string_view bytes) {
    if (KindOfPicture(bytes) != PictureKind::Gif) return std::nullopt;
    const GifStart start = WalkToFirstFrame(bytes);
    if (start.found != GifStart::Frame || start.at + 10 > bytes.size()) return std::nullopt;
    const unsigned char screen = Byte(bytes, 10), frame = Byte(bytes, start.at + 9);
    if (!(frame & 0x80)) return std::nullopt;
    // With neither a table of the file's nor a graphic control (which may name a transparent colour), no
    // colour is filled in around the frame: the file is read as it stands.
    if (!(screen & 0x80) && !start.graphicControl) return std::nullopt;
    const size_t tableAt = start.at + 10, tableSize = ColourTableBytes(frame);
    if (tableAt + tableSize > bytes.size()) return std::nullopt;

    std::string gif;
    gif.reserve(bytes.size() + tableSize);
    gif.append(bytes.substr(0, 10));
    // The frame's table as the file's, the frame without one of its own.
    gif.push_back(static_cast<char>((screen & 0x78) | 0x80 | (frame & 7)));
    gif.append(bytes.substr(11, 2));
    gif.append(bytes.substr(tableAt, tableSize));
    // The extensions and the frame's place.
    gif.append(bytes.substr(start.blocks, start.at + 9 - start.blocks));
    gif.push_back(static_cast<char>(frame & 0x7F));
    gif.append(bytes.substr(tableAt + tableSize));
    return gif;
}

std::string DescribePictureFault(PictureFault fault) {
    switch (fault) {
    case PictureFault::None:
        return "was read";
    case PictureFault::Missing:
        return "is missing";
    case PictureFault::Unknown:
        return "is not a BMP, JPEG or GIF file";
    case PictureFault::CutShort:
        return "is cut short: the file ends before its pixels do";
    case PictureFault::Damaged:
        return "is damaged: it cannot be decoded whole";
    case PictureFault::TooLarge:
        return "is larger than 16384 pixels on a side";
    }
    return "could not be read";
}

} // namespace cb::platform

// What a picture file's own structure tells before it is decoded: its kind, and whether it ends before the
// pixels it announces (a file cut short by a failed copy or a half-written save).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cb::platform {

enum class PictureKind { Unknown, Bmp, Jpeg, Gif, Png };

// The kind its first bytes say it is.
PictureKind KindOfPicture(std::string_view bytes);

// True when the file ends before the pixels its header announces: for BMP the rows of an uncompressed
// picture, for JPEG the end of its image, for GIF the data of its first frame. False when it holds them
// all, or when its kind (PNG) or its compression (run-length BMP) tells nothing before decoding: the
// decoder finds those out.
bool PictureCutShort(std::string_view bytes);

// The same GIF with the colour table its first frame brings of its own made the file's table (and the frame
// left without one of its own), when the first frame has one and the file has a table of its own or a
// graphic control before the frame; none otherwise. The first frame's pixels and the colour around it (its
// background, or transparent) name the same colours in both files, and a reader that fills in the colour
// around the frame before it reads the frame's table finds them already read.
std::optional<std::string> GifWithFirstFrameColoursGlobal(std::string_view bytes);

// Why a picture was not loaded.
enum class PictureFault {
    None,
    Missing,  // no such file
    Unknown,  // not a BMP, JPEG, GIF or PNG file
    CutShort, // the file ends before its pixels do
    Damaged,  // the decoder refused it, or left pixels it never wrote
    TooLarge, // larger than any picture the game shows
};

// The fault in words, to follow "the picture <name> ": "is cut short: the file ends before its pixels do".
std::string DescribePictureFault(PictureFault fault);

} // namespace cb::platform

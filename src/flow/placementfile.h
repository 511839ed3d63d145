// Changing the numbers of a placement in a definition file the way its author would: the xpos_/ypos_ words of
// one preferences line, or the four numbers of one region record, with every other byte of the file (the
// other words, their order and capitals, blank lines, the line breaks, the encoding) kept as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// One line of a file as it lies on disk: its text and the break that ends it ("\r\n", "\n", "\r", or "" for a
// last line without one). The lines are those the game's reader sees, in the same order.
struct RawLine {
    std::string text;
    std::string ending;
};
std::vector<RawLine> SplitRawLines(std::string_view bytes);
std::string JoinRawLines(const std::vector<RawLine>& lines);

// The number the game reads from a preferences line for a keyword ("xpos"): the last word that sets it;
// nothing when no word does.
std::optional<int16_t> PlacementWord(std::string_view line, std::string_view keyword);

struct Placement {
    std::optional<int16_t> x; // the xpos_ number to write; nothing leaves the line's x alone
    std::optional<int16_t> y;
};

// The file with line `index` (0-based) holding the placement: the number of the word the game obeys is
// replaced, or a word is added at the end of the line when it has none. Nothing, with why in error, when the
// file has no such line.
std::optional<std::string> SetPlacement(std::string_view bytes, size_t index, const Placement& placement,
                                        std::string& error);

// The four numbers of a region: left, top, right and bottom in the frame, right and bottom excluded.
struct RegionBox {
    int16_t x1 = 0;
    int16_t y1 = 0;
    int16_t x2 = 0;
    int16_t y2 = 0;
    bool operator==(const RegionBox&) const = default;
};

// The region file with record `record` (0-based) holding box: each number line's number replaced, the blanks
// around it kept. Nothing, with why in error, when the record is not in the file or is not named `name`.
std::optional<std::string> SetRegion(std::string_view bytes, size_t record, std::string_view name,
                                     const RegionBox& box, std::string& error);

} // namespace cb

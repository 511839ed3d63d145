// Placement numbers rewritten in a definition file's bytes, every other byte kept.
#include "flow/placementfile.h"

#include "text/convert.h"
#include "text/strings.h"

namespace cb {

namespace {

struct Span {
    size_t begin = 0;
    size_t end = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The part of a line the game reads as its content: without the blanks around it.
Span Content(std::string_view text) {
    Span span{0, text.size()};
    while (span.begin < span.end && IsBlank(text[span.begin]))
        ++span.begin;
    while (span.end > span.begin && IsBlank(text[span.end - 1]))
        --span.end;
    return span;
}

// The non-empty pieces of text[span] between separators, where they lie in text.
std::vector<Span> Pieces(std::string_view text, Span span, char separator) {
    std::vector<Span> pieces;
    size_t from = span.begin;
    while (from <= span.end) {
        size_t at = text.find(separator, from);
        if (at == std::string_view::npos || at > span.end) at = span.end;
        if (at > from) pieces.push_back(Span{from, at});
        from = at + 1;
    }
    return pieces;
}

std::string_view Of(std::string_view text, Span span) {
    return text.substr(span.begin, span.end - span.begin);
}

// Where the number of the word the game obeys for keyword lies in a preferences line: the value of the last
// word whose keyword it is and whose value is a number, as the game applies the words in order.
std::optional<Span> ObeyedValue(std::string_view line, std::string_view keyword) {
    std::optional<Span> obeyed;
    for (const Span& word : Pieces(line, Content(line), ' ')) {
        const std::vector<Span> parts = Pieces(line, word, '_');
        if (parts.size() > 1 && IEquals(Of(line, parts[0]), keyword) && ToInt16(Of(line, parts[1])))
            obeyed = parts[1];
    }
    return obeyed;
}

void SetWord(std::string& line, std::string_view keyword, int16_t value) {
    const std::string number = std::to_string(value);
    if (auto at = ObeyedValue(line, keyword)) {
        line.replace(at->begin, at->end - at->begin, number);
        return;
    }
    // Added last, so it is the word the game obeys whatever the line held before.
    std::string word(1, ' ');
    word.append(keyword).append(1, '_').append(number);
    line.insert(Content(line).end, word);
}

} // namespace

std::vector<RawLine> SplitRawLines(std::string_view bytes) {
    std::vector<RawLine> lines;
    size_t position = 0;
    while (position < bytes.size()) {
        const size_t end = bytes.find_first_of("\r\n", position);
        if (end == std::string_view::npos) {
            lines.push_back(RawLine{std::string(bytes.substr(position)), ""});
            break;
        }
        const bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
        const size_t breakLength = crlf ? 2 : 1;
        lines.push_back(RawLine{std::string(bytes.substr(position, end - position)),
                                std::string(bytes.substr(end, breakLength))});
        position = end + breakLength;
    }
    return lines;
}

std::string JoinRawLines(const std::vector<RawLine>& lines) {
    std::string bytes;
    for (const RawLine& line : lines)
        bytes.append(line.text).append(line.ending);
    return bytes;
}

std::optional<int16_t> PlacementWord(std::string_view line, std::string_view keyword) {
    const auto at = ObeyedValue(line, keyword);
    if (!at) return std::nullopt;
    return ToInt16(Of(line, *at));
}

std::optional<std::string> SetPlacement(std::string_view bytes, size_t index, const Placement& placement,
                                        std::string& error) {
    std::vector<RawLine> lines = SplitRawLines(bytes);
    if (index >= lines.size() || Content(lines[index].text).begin == Content(lines[index].text).end) {
        error = "line " + std::to_string(index + 1) + " is not there any more";
        return std::nullopt;
    }
    if (placement.x) SetWord(lines[index].text, "xpos", *placement.x);
    if (placement.y) SetWord(lines[index].text, "ypos", *placement.y);
    return JoinRawLines(lines);
}

std::optional<std::string> SetRegion(std::string_view bytes, size_t record, std::string_view name,
                                     const RegionBox& box, std::string& error) {
    std::vector<RawLine> lines = SplitRawLines(bytes);
    const size_t first = record * 5;
    if (first + 4 >= lines.size() || lines[first].text != name) {
        error = "the region '" + std::string(name) + "' is not record " + std::to_string(record + 1) +
                " of the file any more";
        return std::nullopt;
    }
    const int16_t numbers[] = {box.x1, box.y1, box.x2, box.y2};
    for (size_t i = 0; i < 4; ++i) {
        std::string& text = lines[first + 1 + i].text;
        const Span number = Content(text);
        text.replace(number.begin, number.end - number.begin, std::to_string(numbers[i]));
    }
    return JoinRawLines(lines);
}

} // namespace cb

// The string library: case-insensitive search, cutting and rewriting with 1-based positions.
#include "text/strings.h"

#include <algorithm>

namespace cb {

namespace {

// One byte-to-byte table built at compile time: every byte maps to itself except the capitals set
// below, each mapped to its lower-case partner, so FoldCase is one array read and every
// case-insensitive comparison here goes through it.
struct FoldTable {
    unsigned char lower[256];
    constexpr FoldTable() : lower() {
        for (int c = 0; c < 256; ++c)
            lower[c] = static_cast<unsigned char>(c);
        for (int c = 'A'; c <= 'Z'; ++c)
            lower[c] = static_cast<unsigned char>(c + 32);
        for (int c = 0xC0; c <= 0xDE; ++c)
            if (c != 0xD7) lower[c] = static_cast<unsigned char>(c + 32); // 0xD7 is the sign ×
        lower[0x8A] = 0x9A;                                               // Š š
        lower[0x8C] = 0x9C;                                               // Œ œ
        lower[0x8E] = 0x9E;                                               // Ž ž
        lower[0x9F] = 0xFF;                                               // Ÿ ÿ
    }
};
constexpr FoldTable kFold;

} // namespace

char FoldCase(char c) { return static_cast<char>(kFold.lower[static_cast<unsigned char>(c)]); }

std::string ToLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = FoldCase(c);
    return out;
}

// Unlike ToLower, only 'A' to 'Z' change; bytes of 0x80 and up pass through as they are.
std::string AsciiToLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool IEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

bool IStartsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && IEquals(s.substr(0, prefix.size()), prefix);
}

// The length test comes first because otherwise s.size() - suffix.size() would wrap around for a
// longer suffix.
bool IEndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && IEquals(s.substr(s.size() - suffix.size()), suffix);
}

// Positions are 1-based and 0 means not found: Find("Hello", "LL", 1) compares folded first
// characters, reaches i = 2 and returns 3; a start of 0 or an empty s gives 0, and an empty needle
// matches at start itself.
size_t Find(std::string_view s, std::string_view needle, size_t start) {
    if (s.empty() || start < 1) return 0;
    if (needle.empty()) return start <= s.size() ? start : 0;
    if (needle.size() > s.size()) return 0;
    const size_t last = s.size() - needle.size();
    const char first = FoldCase(needle[0]);
    // last is the final index where the needle still fits, so the substr below never runs past s.
    for (size_t i = start - 1; i <= last; ++i) {
        if (FoldCase(s[i]) != first) continue;
        if (IEquals(s.substr(i + 1, needle.size() - 1), needle.substr(1))) return i + 1;
    }
    return 0;
}

bool IContains(std::string_view haystack, std::string_view needle) {
    return needle.empty() || Find(haystack, needle, 1) != 0;
}

// Matching is exact, and empty pieces before, between or after delimiters are dropped: "a,,b,"
// with "," gives "a" and "b"; after the last piece from is set beyond text.size(), which ends the
// loop.
std::vector<std::string> SplitNonEmpty(std::string_view text, std::string_view delimiter) {
    std::vector<std::string> pieces;
    if (delimiter.empty()) {
        if (!text.empty()) pieces.emplace_back(text);
        return pieces;
    }
    size_t from = 0;
    while (from <= text.size()) {
        size_t at = text.find(delimiter, from);
        if (at == std::string_view::npos) at = text.size();
        if (at > from) pieces.emplace_back(text.substr(from, at - from));
        from = at + delimiter.size();
    }
    return pieces;
}

std::string Windows1252ToUtf8(std::string_view text) {
    // 0x80 to 0x9F; 0 where the code page defines no character.
    static constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        char32_t code = byte;
        // Bytes 0x80 to 0x9F go through the table, undefined ones becoming U+FFFD; every other
        // byte is taken as the code point of the same number.
        if (byte >= 0x80 && byte < 0xA0) code = kHigh[byte - 0x80] ? kHigh[byte - 0x80] : 0xFFFD;
        // The code point goes out as one, two or three UTF-8 bytes; three suffice since no code
        // here exceeds 0xFFFF. Byte 0xE9 gives 0xC3 0xA9, and U+FFFD gives 0xEF 0xBF 0xBD.
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

// Blanks and tabs go from both ends; those inside stay.
std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return std::string(s.substr(b, e - b));
}

bool SF_isNothing(std::string_view text) { return text.empty(); }

// The text before the first match, or all of it when there is none: "key=value" with "=" gives
// "key", and SF_splitRight gives "value".
std::string SF_splitLeft(std::string_view text, std::string_view needle) {
    size_t p = needle.empty() ? 0 : Find(text, needle);
    return std::string(p == 0 ? text : text.substr(0, p - 1));
}

std::string SF_splitRight(std::string_view text, std::string_view needle) {
    size_t p = needle.empty() ? 0 : Find(text, needle);
    return std::string(p == 0 ? text : text.substr(p - 1 + needle.size()));
}

// Returns the 1-based start of the last match, or 0. The forward Find first makes sure a match
// exists, so the downward loop always returns before i would wrap below 1; "abab" with "ab" gives
// 3.
size_t SF_InstrRev(std::string_view text, std::string_view needle) {
    if (needle.empty() || Find(text, needle) == 0) return 0;
    if (IEquals(text, needle)) return 1;
    // The last start position whose slice matches: what trying Find from every start downwards finds.
    for (size_t i = text.size() - needle.size() + 1; i >= 1; --i)
        if (IEquals(text.substr(i - 1, needle.size()), needle)) return i;
    return 0;
}

namespace {
// Cuts needle (at 1-based p) out of s and puts replacement in its place.
std::string Splice(std::string_view s, size_t p, size_t length, std::string_view replacement) {
    // p is 1-based, so p - 1 characters precede the cut; callers pass a p from a match, so p - 1 +
    // length stays within s.
    std::string out(s.substr(0, p - 1));
    out += replacement;
    out += s.substr(p - 1 + length);
    return out;
}
} // namespace

std::string SF_remove(std::string_view text, std::string_view needle) { return SF_replace(text, needle, ""); }

std::string SF_removeRev(std::string_view text, std::string_view needle) {
    size_t p = SF_InstrRev(text, needle);
    return p == 0 ? std::string(text) : Splice(text, p, needle.size(), "");
}

namespace {
// One left-to-right pass. After a cut or a replacement the search goes on at the first character after
// the inserted text, and everything from there on is still the untouched input: so the pass can copy the
// input piece by piece instead of re-splicing the whole text at every occurrence.
std::string ReplacePass(std::string_view text, std::string_view needle, std::string_view newText) {
    std::string out;
    out.reserve(text.size());
    size_t from = 1;
    // from is 1-based; each match copies the untouched stretch before it, then newText, and
    // resumes after the match, so inserted text is never searched in this pass: "xabyab" without
    // "ab" gives "xy".
    for (size_t p; (p = Find(text, needle, from)) != 0; from = p + needle.size()) {
        out.append(text.substr(from - 1, p - from));
        out.append(newText);
    }
    // The tail copy is skipped when the last match ended the text, where from - 1 would lie past
    // the end.
    if (from <= text.size()) out.append(text.substr(from - 1));
    return out;
}

// Some needle and newText pairs rebuild the needle at every pass ("aab", "ab" -> "bbaa" grows without
// end), so when newText is not shorter than the needle the repetition stops at these bounds rather than
// hang the game. A shorter newText shortens the text at every pass and needs no bound.
constexpr int kMaxPasses = 2000;
constexpr size_t kMaxGrownLength = 16384;
} // namespace

std::string SF_removeAllOnce(std::string_view text, std::string_view needle) {
    if (needle.empty()) return std::string(text);
    return ReplacePass(text, needle, "");
}

// Passes repeat because removing one match can join its neighbours into a new one: "aabb" without
// "ab" becomes "ab" after one pass and "" after the second.
std::string SF_removeAll(std::string_view text, std::string_view needle) {
    std::string s(text);
    if (needle.empty()) return s;
    // Every pass removes at least one occurrence, so this ends.
    while (Find(s, needle) != 0)
        s = ReplacePass(s, needle, "");
    return s;
}

std::string SF_replace(std::string_view text, std::string_view needle, std::string_view newText) {
    // IEquals makes the check case-insensitive, so replacing "Cat" by "cat" returns the text
    // unchanged.
    if (needle.empty() || IEquals(needle, newText)) return std::string(text);
    size_t p = Find(text, needle);
    return p == 0 ? std::string(text) : Splice(text, p, needle.size(), newText);
}

std::string SF_replaceRev(std::string_view text, std::string_view needle, std::string_view newText) {
    if (needle.empty() || IEquals(needle, newText)) return std::string(text);
    size_t p = SF_InstrRev(text, needle);
    return p == 0 ? std::string(text) : Splice(text, p, needle.size(), newText);
}

std::string SF_replaceAllOnce(std::string_view text, std::string_view needle, std::string_view newText) {
    if (needle.empty() || IEquals(needle, newText)) return std::string(text);
    return ReplacePass(text, needle, newText);
}

std::string SF_replaceAll(std::string_view text, std::string_view needle, std::string_view newText) {
    if (needle.empty() || IEquals(needle, newText)) return std::string(text);
    // When newText holds the needle, each further pass would find matches inside the inserted
    // text, so one pass is the whole result.
    if (IContains(newText, needle)) return ReplacePass(text, needle, newText);
    std::string s(text);
    const bool shrinks = newText.size() < needle.size();
    // The bounds grow with the input: a 100-character text gets max(2000, 404) = 2000 passes and
    // max(16384, 200) = 16384 characters.
    const size_t passLimit = std::max<size_t>(kMaxPasses, 4 * text.size() + 4);
    const size_t lengthLimit = std::max(kMaxGrownLength, 2 * text.size());
    for (size_t pass = 0; Find(s, needle) != 0; ++pass) {
        // The check runs before a pass, so the result can exceed lengthLimit by what one pass
        // adds; shrinking replacements skip it entirely.
        if (!shrinks && (pass == passLimit || s.size() > lengthLimit)) break;
        s = ReplacePass(s, needle, newText);
    }
    return s;
}

// Only spaces count here, not tabs: the ends are trimmed and each inner run becomes one space, so
// "  a   b " gives "a b".
std::string SF_unSpace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    for (size_t i = b; i < e; ++i) {
        if (text[i] == ' ' && !out.empty() && out.back() == ' ') continue;
        out += text[i];
    }
    return out;
}

int SF_countWords(std::string_view text) {
    std::string s = SF_unSpace(text);
    if (s.empty()) return 0;
    // After SF_unSpace single spaces separate the words, so the count is the spaces plus one.
    return 1 + static_cast<int>(std::count(s.begin(), s.end(), ' '));
}

std::string SF_getWord(std::string_view text, int n) {
    std::string s = SF_unSpace(text);
    // n is 1-based; each turn of the loop drops the first word and its space, bringing word n to
    // the front: " x  y z" with 2 gives "y".
    if (s.empty() || n <= 0 || n > SF_countWords(s)) return "";
    for (int k = 1; k < n; ++k)
        s = s.substr(s.find(' ') + 1);
    size_t blank = s.find(' ');
    return blank == std::string::npos ? s : s.substr(0, blank);
}

int SF_count(std::string_view haystack, std::string_view needle) {
    // The count itself compares bytes exactly and counts overlapping matches: "aaaa" with "aa"
    // gives 3.
    if (needle.empty() || Find(haystack, needle) == 0) return 0;
    int count = 0;
    for (size_t i = 0; i + needle.size() <= haystack.size(); ++i)
        if (haystack.compare(i, needle.size(), needle) == 0) ++count;
    return count;
}

} // namespace cb

// The string library every loader and the script interpreter cut, search and rewrite text with.
//
// Positions are 1-based and every search ignores case, unless a function says otherwise. Text is 8-bit
// (Windows-1252): one byte per character, and case is ignored for every letter of that code page, the
// accented ones included.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cb {

// Case-insensitive helpers shared by the whole engine.
// The lower-case form of a Windows-1252 character: A-Z, the accented capitals À-Þ (not ×), Š, Œ, Ž and Ÿ.
char FoldCase(char c);
std::string ToLower(std::string_view s);
// Only A-Z lowered: for names of real files, whose bytes beyond ASCII are the file system's own.
std::string AsciiToLower(std::string_view s);
bool IEquals(std::string_view a, std::string_view b);
bool IContains(std::string_view haystack, std::string_view needle);
bool IStartsWith(std::string_view s, std::string_view prefix);
bool IEndsWith(std::string_view s, std::string_view suffix);
// 1-based position of the first case-insensitive occurrence of needle at or after start; 0 when none.
size_t Find(std::string_view s, std::string_view needle, size_t start = 1);

// Splits at every exact (case-sensitive) occurrence of the delimiter and drops the empty pieces.
std::vector<std::string> SplitNonEmpty(std::string_view text, std::string_view delimiter);

// The text in UTF-8, for what leaves the game as Unicode (JSON, a terminal): the five bytes the code page
// leaves undefined become U+FFFD.
std::string Windows1252ToUtf8(std::string_view text);

// Trims blanks and tabs at both ends.
std::string Trim(std::string_view s);

bool SF_isNothing(std::string_view text);
std::string SF_splitLeft(std::string_view text, std::string_view needle);
std::string SF_splitRight(std::string_view text, std::string_view needle);
size_t SF_InstrRev(std::string_view text, std::string_view needle);
std::string SF_remove(std::string_view text, std::string_view needle);
std::string SF_removeRev(std::string_view text, std::string_view needle);
std::string SF_removeAllOnce(std::string_view text, std::string_view needle);
std::string SF_removeAll(std::string_view text, std::string_view needle);
std::string SF_replace(std::string_view text, std::string_view needle, std::string_view newText);
std::string SF_replaceRev(std::string_view text, std::string_view needle, std::string_view newText);
std::string SF_replaceAllOnce(std::string_view text, std::string_view needle, std::string_view newText);
std::string SF_replaceAll(std::string_view text, std::string_view needle, std::string_view newText);
std::string SF_unSpace(std::string_view text);
int SF_countWords(std::string_view text);
std::string SF_getWord(std::string_view text, int n);
int SF_count(std::string_view haystack, std::string_view needle);

} // namespace cb

// Number and flag conversions of text read from definition, settings and saved-game files.
//
// Failures come back as an empty optional, never as an exception, so a malformed line costs its loader
// one value and nothing more.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cb {

// Blanks around the number are allowed; "&H" starts a hexadecimal number (up to 4 digits for 16 bits,
// 8 for 32 bits, read as two's complement so "&HFFFF" is -1); fractions round to the nearest integer
// with halves going to the even neighbour. Out of range or not a number: nullopt.
std::optional<int16_t> ToInt16(std::string_view text);
std::optional<int32_t> ToInt32(std::string_view text);
std::optional<double> ToDouble(std::string_view text);

// The same, with a fallback for the failure case.
int16_t ToInt16Or(std::string_view text, int16_t fallback);
int32_t ToInt32Or(std::string_view text, int32_t fallback);

// "True" / "False", any capitals; a number is true when it is not zero.
std::optional<bool> ToBool(std::string_view text);
std::string BoolToText(bool value);

// Plain decimal, a leading "-" for negatives, no leading blank.
std::string IntToText(int64_t value);

// Rounds halves to the even neighbour, as every conversion to an integer does.
double RoundHalfEven(double value);

} // namespace cb

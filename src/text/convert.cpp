// Number and flag conversions with one set of rules for the whole engine.
#include "text/convert.h"

#include "text/strings.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace cb {

// Works from the floor and the distance above it, so negatives behave alike: -2.5 has floor -3 and
// fraction 0.5, and since -3 is odd the result is -2; 2.5 stays 2 and 3.5 becomes 4.
double RoundHalfEven(double value) {
    double floorValue = std::floor(value);
    double fraction = value - floorValue;
    if (fraction > 0.5) return floorValue + 1;
    if (fraction < 0.5) return floorValue;
    return std::fmod(floorValue, 2.0) == 0 ? floorValue : floorValue + 1;
}

namespace {

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Reads "&H..." with at most maxDigits hex digits as a two's complement value of that width.
std::optional<int64_t> ReadHex(std::string_view s, int maxDigits) {
    std::string_view digits = s.substr(2);
    if (digits.empty() || static_cast<int>(digits.size()) > maxDigits) return std::nullopt;
    uint64_t value = 0;
    // std::from_chars on an unsigned value takes no sign and no "0x", and the end check rejects
    // trailing characters such as "&H1G".
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    // The width comes from maxDigits, not from the digits given: with 4, "&HFFFF" is 65535 with
    // bit 15 set, so 65535 - 65536 gives -1, while "&HFF" stays 255.
    const int bits = maxDigits * 4;
    const uint64_t signBit = uint64_t{1} << (bits - 1);
    if (value & signBit) return static_cast<int64_t>(value) - static_cast<int64_t>(uint64_t{1} << bits);
    return static_cast<int64_t>(value);
}

template <typename Int> std::optional<Int> ToInteger(std::string_view text, int hexDigits) {
    std::string_view s = TrimBlanks(text);
    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h')) {
        auto value = ReadHex(s, hexDigits);
        if (!value) return std::nullopt;
        return static_cast<Int>(*value);
    }
    // Any other text is read as a decimal and rounded, so "2.5" gives 2 and "-0.5" gives 0.
    auto value = ToDouble(s);
    if (!value) return std::nullopt;
    double rounded = RoundHalfEven(*value);
    // Checking the rounded double before the cast keeps the cast defined: for int16_t, "32767.5"
    // rounds to 32768 and fails.
    if (rounded < std::numeric_limits<Int>::min() || rounded > std::numeric_limits<Int>::max())
        return std::nullopt;
    return static_cast<Int>(rounded);
}

} // namespace

std::optional<double> ToDouble(std::string_view text) {
    std::string_view s = TrimBlanks(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    double value = 0;
    // The fixed format takes an optional "-", digits and a point but no exponent, so "1e3" stops
    // at the 'e' and fails the end check; "inf" and "nan" fail the finiteness check.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int16_t> ToInt16(std::string_view text) { return ToInteger<int16_t>(text, 4); }
std::optional<int32_t> ToInt32(std::string_view text) { return ToInteger<int32_t>(text, 8); }

int16_t ToInt16Or(std::string_view text, int16_t fallback) { return ToInt16(text).value_or(fallback); }
int32_t ToInt32Or(std::string_view text, int32_t fallback) { return ToInt32(text).value_or(fallback); }

std::optional<bool> ToBool(std::string_view text) {
    std::string_view s = TrimBlanks(text);
    if (IEquals(s, "True")) return true;
    if (IEquals(s, "False")) return false;
    if (auto number = ToDouble(s)) return *number != 0;
    return std::nullopt;
}

std::string BoolToText(bool value) { return value ? "True" : "False"; }

std::string IntToText(int64_t value) { return std::to_string(value); }

} // namespace cb

// Emscripten 3.1.6's C++ library has std::from_chars for integers only; the engine also reads decimal
// numbers with it. This adds the fixed-format double overload for the browser build (included before every
// source there), with the standard's rules: an optional '-', digits with an optional '.', no blanks, no '+',
// no exponent; the longest such prefix is read.
#pragma once

#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value, chars_format) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const char* digitsStart = p;
    bool anyDigit = false;
    while (p != last && *p >= '0' && *p <= '9') {
        ++p;
        anyDigit = true;
    }
    if (p != last && *p == '.') {
        ++p;
        while (p != last && *p >= '0' && *p <= '9') {
            ++p;
            anyDigit = true;
        }
    }
    if (!anyDigit || digitsStart == last) return {first, errc::invalid_argument};
    const string text(first, p);
    char* end = nullptr;
    const double parsed = strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return {first, errc::invalid_argument};
    if (parsed == HUGE_VAL || parsed == -HUGE_VAL) return {p, errc::result_out_of_range};
    value = parsed;
    return {p, errc{}};
}

} // namespace std

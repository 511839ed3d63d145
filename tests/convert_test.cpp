// Tests of the number and flag conversions: blanks, "&H" hexadecimal, halves to even, range and failures.
#include "text/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace cb {
namespace {

// Rounding to even comes before the range check, so "-32768.5" rounds to -32768 and fits, while
// "32767.5" rounds to 32768 and is refused. "&H" text wraps at 16 bits: "&HFFFF" gives -1 and
// "&H8000" gives -32768, but a fifth digit, as in "&H10000", is refused.
TEST(Convert, ToInt16) {
    struct Row {
        const char *text;
        // An empty want means the text must be refused; no value is returned.
        std::optional<int16_t> want;
    };
    const std::vector<Row> rows = {
        {"12", 12},      {"  12  ", 12},      {"\t-7", -7},         {"+5", 5},
        {"0", 0},        {"0.5", 0},          {"1.5", 2},           {"2.5", 2},
        {"3.5", 4},      {"-2.5", -2},        {"-3.5", -4},         {"2.4999", 2},
        {"2.5001", 3},   {"32767", 32767},    {"-32768", -32768},   {"32768", {}},
        {"-32769", {}},  {"32767.5", {}},     {"-32768.5", -32768}, {"&H10", 16},
        {"&hff", 255},   {" &H7FFF ", 32767}, {"&HFFFF", -1},       {"&H8000", -32768},
        {"&H10000", {}}, {"&H", {}},          {"&HG1", {}},         {"", {}},
        {"   ", {}},     {"abc", {}},         {"12abc", {}},        {"1 2", {}},
        {"-", {}},       {"inf", {}},         {"nan", {}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(ToInt16(r.text), r.want) << "'" << r.text << "'";
}

// The hexadecimal wrap follows the target width: here "&HFFFF" is 65535, and only "&HFFFFFFFF"
// wraps to -1.
TEST(Convert, ToInt32) {
    struct Row {
        const char *text;
        std::optional<int32_t> want;
    };
    const std::vector<Row> rows = {
        {"100000", 100000},
        {" -100000 ", -100000},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", {}},
        {"-2147483649", {}},
        {"4.5", 4},
        {"5.5", 6},
        {"&HFFFF", 65535},
        {"&H7FFFFFFF", INT32_MAX},
        {"&HFFFFFFFF", -1},
        {"&H100000000", {}},
        {"ten", {}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(ToInt32(r.text), r.want) << "'" << r.text << "'";
}

// The fallback stands only for a failed conversion. "40000" is out of int16_t range and gives 7,
// while "0" is a real result and stays 0 rather than becoming -1.
TEST(Convert, FallbacksReplaceOnlyFailures) {
    EXPECT_EQ(ToInt16Or("40000", 7), 7);
    EXPECT_EQ(ToInt16Or(" 9 ", 7), 9);
    EXPECT_EQ(ToInt32Or("x", -1), -1);
    EXPECT_EQ(ToInt32Or("0", -1), 0);
}

// A leading dot is taken, but a second dot, empty text and "inf" give no value, as in the integer
// rows.
TEST(Convert, ToDouble) {
    EXPECT_EQ(ToDouble("3.25"), 3.25);
    EXPECT_EQ(ToDouble(" -0.5 "), -0.5);
    EXPECT_EQ(ToDouble("+2"), 2.0);
    EXPECT_EQ(ToDouble(".5"), 0.5);
    EXPECT_EQ(ToDouble("x"), std::nullopt);
    EXPECT_EQ(ToDouble("1.5.2"), std::nullopt);
    EXPECT_EQ(ToDouble(""), std::nullopt);
    EXPECT_EQ(ToDouble("inf"), std::nullopt);
}

// Halves go to the nearest even integer for either sign, so -2.5 gives -2 and -1.5 gives -2. For
// -0.5 the result compares equal to 0, since -0.0 == 0 for doubles.
TEST(Convert, RoundHalfEven) {
    const std::vector<std::pair<double, double>> rows = {
        {0.5, 0},   {1.5, 2},  {2.5, 2},  {-0.5, 0},   {-1.5, -2},
        {-2.5, -2}, {2.49, 2}, {2.51, 3}, {-2.51, -3}, {7, 7},
    };
    for (auto [value, want] : rows)
        EXPECT_EQ(RoundHalfEven(value), want) << value;
}

// ToBool takes the two words in any case and with blanks, plus "0" as false and "-1" as true.
// Other words and empty text give no value.
TEST(Convert, FlagsAndIntegersAsText) {
    EXPECT_EQ(BoolToText(true), "True");
    EXPECT_EQ(BoolToText(false), "False");
    EXPECT_EQ(ToBool("True"), true);
    EXPECT_EQ(ToBool(" FALSE "), false);
    EXPECT_EQ(ToBool("tRuE"), true);
    EXPECT_EQ(ToBool("0"), false);
    EXPECT_EQ(ToBool("-1"), true);
    EXPECT_EQ(ToBool("yes"), std::nullopt);
    EXPECT_EQ(ToBool(""), std::nullopt);
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(42), "42");
    EXPECT_EQ(IntToText(-5), "-5");
}

} // namespace
} // namespace cb

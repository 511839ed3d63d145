// Rewriting a placement in a definition file's bytes: only the numbers change; the other words, their order
// and capitals, blank lines, the line breaks of each line and the bytes of other encodings stay as they were.
#include "flow/placementfile.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace cb {
namespace {

// line counts raw lines from 0, and placement carries an optional x and y. PrintTo gives gtest
// each case's name.
struct PlacementCase {
    const char* name;
    std::string before;
    size_t line;
    Placement placement;
    std::string after;
    friend void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }
};

class SetPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(SetPlacementTest, ChangesOnlyTheNumbers) {
    const PlacementCase& c = GetParam();
    std::string error;
    // The result is empty on failure, with the reason put in error.
    const auto after = SetPlacement(c.before, c.line, c.placement, error);
    ASSERT_TRUE(after) << error;
    EXPECT_EQ(*after, c.after);
}

const std::string kRef = "<CurrentDirectory>\\Cat\\Object.txt";

INSTANTIATE_TEST_SUITE_P(
    Lines, SetPlacementTest,
    ::testing::Values(
        PlacementCase{"LineFeeds",
                      kRef + " xpos_300 ypos_280\n" + kRef + " xpos_1 ypos_2\n",
                      0,
                      {310, 290},
                      kRef + " xpos_310 ypos_290\n" + kRef + " xpos_1 ypos_2\n"},
        PlacementCase{"CarriageReturnLineFeeds",
                      "a.txt xpos_1 ypos_2\r\n" + kRef + " xpos_300 ypos_280\r\n",
                      1,
                      {-5, 600},
                      "a.txt xpos_1 ypos_2\r\n" + kRef + " xpos_-5 ypos_600\r\n"},
        // Each line keeps its own break, the last none; blank lines stay.
        PlacementCase{"MixedBreaks",
                      "a.txt xpos_1\r\n\n\rb.txt xpos_2 ypos_3",
                      3,
                      {20, 30},
                      "a.txt xpos_1\r\n\n\rb.txt xpos_20 ypos_30"},
        PlacementCase{"OddCapitalsAndOtherWords",
                      kRef + " visible_off XPos_300 state_Sleep YPOS_280 runstate_Wave\r\n",
                      0,
                      {42, 43},
                      kRef + " visible_off XPos_42 state_Sleep YPOS_43 runstate_Wave\r\n"},
        PlacementCase{"OnlyTheCoordinateGiven",
                      kRef + " xpos_300 ypos_280\n",
                      0,
                      {std::nullopt, 7},
                      kRef + " xpos_300 ypos_7\n"},
        // Later words win in the game, and a word without a number is passed over: the one obeyed changes.
        PlacementCase{"TheWordTheGameObeys",
                      kRef + " xpos_1 ypos_2 xpos_3 xpos_none ypos_\n",
                      0,
                      {9, 8},
                      kRef + " xpos_1 ypos_8 xpos_9 xpos_none ypos_\n"},
        PlacementCase{"AddedWhenMissing", kRef + "\r\n", 0, {120, 430}, kRef + " xpos_120 ypos_430\r\n"},
        PlacementCase{"AddedBeforeTrailingBlanks",
                      "\t" + kRef + " state_open \t\n",
                      0,
                      {5, std::nullopt},
                      "\t" + kRef + " state_open xpos_5 \t\n"},
        PlacementCase{"OtherEncodingsKept",
                      "caf\xe9.txt xpos_1 ypos_1 \xa0\n",
                      0,
                      {2, 3},
                      "caf\xe9.txt xpos_2 ypos_3 \xa0\n"},
        PlacementCase{"AnObjectFilesPreferencesLine",
                      "doctor\r\ndoctor\r\n0\r\n0\r\n150\r\n240\r\nd.txt\r\nnothing\r\nstate_default xpos_8 "
                      "ypos_250\r\n",
                      8,
                      {58, 250},
                      "doctor\r\ndoctor\r\n0\r\n0\r\n150\r\n240\r\nd.txt\r\nnothing\r\nstate_default xpos_58 "
                      "ypos_250\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetPlacement, RefusesALineThatIsNotThere) {
    std::string error;
    EXPECT_FALSE(SetPlacement("a.txt xpos_1\n", 1, {2, 3}, error));
    EXPECT_EQ(error, "line 2 is not there any more");
    EXPECT_FALSE(SetPlacement("a.txt xpos_1\n\n", 1, {2, 3}, error)) << "a blank line makes no child";
}

TEST(PlacementWord, IsTheNumberTheGameReads) {
    // The key matches without regard to case, and xpos_x has no number, so it is passed over. A
    // missing key gives nullopt.
    EXPECT_EQ(PlacementWord("a.txt XPOS_4 xpos_x", "xpos"), 4);
    EXPECT_EQ(PlacementWord("a.txt ypos_4", "xpos"), std::nullopt);
}

// A record is a name line followed by four number lines. record counts records from 0, and region
// must match the name line.
struct RegionCase {
    const char* name;
    std::string before;
    size_t record;
    std::string region;
    RegionBox box;
    std::string after;
    friend void PrintTo(const RegionCase& c, std::ostream* out) { *out << c.name; }
};

class SetRegionTest : public ::testing::TestWithParam<RegionCase> {};

TEST_P(SetRegionTest, ChangesOnlyTheFourNumbers) {
    const RegionCase& c = GetParam();
    std::string error;
    const auto after = SetRegion(c.before, c.record, c.region, c.box, error);
    ASSERT_TRUE(after) << error;
    EXPECT_EQ(*after, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Records, SetRegionTest,
    ::testing::Values(
        RegionCase{
            "LineFeeds", "head\n50\n0\n130\n90\n", 0, "head", {60, 0, 150, 95}, "head\n60\n0\n150\n95\n"},
        RegionCase{"SecondRecordWithBlanksKept",
                   "Shade\r\n0\r\n0\r\n50\r\n20\r\nfoot\r\n 10 \r\n\t30\r\n40\r\n50",
                   1,
                   "foot",
                   {5, 25, 35, 45},
                   "Shade\r\n0\r\n0\r\n50\r\n20\r\nfoot\r\n 5 \r\n\t25\r\n35\r\n45"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetRegion, RefusesARecordThatIsNotThereOrNamedOtherwise) {
    std::string error;
    // The first call has only three numbers, the second asks for a record that is missing, and the
    // third has another name. The final message names record 0 as "record 1".
    EXPECT_FALSE(SetRegion("head\n50\n0\n130\n", 0, "head", {1, 2, 3, 4}, error)) << "cut short";
    EXPECT_FALSE(SetRegion("head\n50\n0\n130\n90\n", 1, "head", {1, 2, 3, 4}, error));
    EXPECT_FALSE(SetRegion("nose\n50\n0\n130\n90\n", 0, "head", {1, 2, 3, 4}, error));
    EXPECT_EQ(error, "the region 'head' is not record 1 of the file any more");
}

TEST(RawLines, SplitAndJoinGiveTheBytesBack) {
    // Splitting then joining must give back exactly the same bytes, including empty input and
    // lines that are only breaks.
    for (const std::string bytes : {"", "a", "a\r\n", "a\n\nb\r\rc\r\n\r\n", "\r\n\n"})
        EXPECT_EQ(JoinRawLines(SplitRawLines(bytes)), bytes);
    // \r\n counts as one break, so "a\r\n\rb" gives "a", an empty line and "b".
    EXPECT_EQ(SplitRawLines("a\r\n\rb").size(), 3u);
}

} // namespace
} // namespace cb

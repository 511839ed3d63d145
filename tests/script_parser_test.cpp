// The script parser: blocks, conditionals and branches as the keyword rules build them.
#include "script/scriptstate.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace cb {
namespace {

// kind[text](children...) with the text only where there is one.
std::string Dump(const Command &c) {
    std::string out = c.m_strKind;
    // The text is bracketed only when it is non-empty, so a node with no text prints its bare
    // kind. For example, the conditional in the Typical case prints as "if(...)" with only its
    // branches after it.
    if (!c.m_strText.empty()) out += "[" + c.m_strText + "]";
    if (!c.m_cChildren.empty()) {
        out += "(";
        for (size_t i = 0; i < c.m_cChildren.size(); ++i) {
            // Siblings are joined by one space and each is dumped recursively, so begin holding
            // two actions reads "begin(action[a] action[b])". A whole tree therefore compares as
            // one string.
            if (i) out += " ";
            out += Dump(*c.m_cChildren[i]);
        }
        out += ")";
    }
    return out;
}

// name becomes the suffix of each instance through the generator lambda below, so every name must
// be unique and usable as a test name. lines are handed to Parse in order. tree is the expected
// Dump of the root.
struct ParseCase {
    const char *name;
    std::vector<std::string> lines;
    const char *tree;
};

class ScriptParser : public ::testing::TestWithParam<ParseCase> {};

// The root is required even for no lines at all: EmptyScript expects a root whose kind and text
// are both empty, which dumps to "".
TEST_P(ScriptParser, BuildsTheTree) {
    ScriptState script;
    script.Parse(GetParam().lines);
    ASSERT_TRUE(script.m_ptrRoot);
    EXPECT_EQ(Dump(*script.m_ptrRoot), GetParam().tree);
}

// The cases pin down several rules. Only the first statement is kept when there is no begin. A
// capitalised "If" is an ordinary action. Branch headers match in any case. An "end" or "else"
// found inside an action line closes a block or opens an else branch. Missing closing lines are
// ended by the end of the script.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptParser,
    ::testing::Values(
        ParseCase{
            "Typical",
            {"begin", "if action = *mouseclick", "change open", "mtp playmusic", "elseif action = *mouseover",
             "runsound hover", "else", "change default", "endif", "end"},
            "begin(if(boolif1[ action = *mouseclick](action[change open] action[mtp playmusic]) "
            "boolelseif1[ action = *mouseover](action[runsound hover]) boolelse1(action[change default])))"},
        ParseCase{"SingleActionIgnoresTheRest", {"change open", "change closed"}, "action[change open]"},
        ParseCase{"CapitalIfIsAnAction", {"begin", "If action = x", "end"}, "begin(action[If action = x])"},
        ParseCase{
            "BranchHeadersInAnyCase",
            {"begin", "if action = a", "change a", "ElseIf action = b", "change b", "ELSE", "change c",
             "ENDIF", "end"},
            "begin(if(boolif1[ action = a](action[change a]) boolelseif1[ action = b](action[change b]) "
            "boolelse1(action[change c])))"},
        ParseCase{"EndInsideAnActionClosesABlock",
                  {"begin", "change a", "mtp endexitondemand", "change b", "end"},
                  "begin(action[change a])"},
        ParseCase{"FirstLineAfterBeginIsAlwaysAStatement",
                  {"begin", "mtp endexitondemand", "change b", "end"},
                  "begin(action[mtp endexitondemand] action[change b])"},
        ParseCase{"EndInsideABranchIsAnAction",
                  {"begin", "if action = a", "mtp endexitondemand", "endif", "end"},
                  "begin(if(boolif1[ action = a](action[mtp endexitondemand])))"},
        ParseCase{"ElseInsideAnActionOpensAnElseBranch",
                  {"begin", "if action = a", "mtp somewhereelse", "change x", "endif", "end"},
                  "begin(if(boolif1[ action = a] boolelse1[mtp somewhere](action[change x])))"},
        ParseCase{"NestedConditionalAndBlockInABranch",
                  {"begin", "if action = a", "if action = b", "change b", "endif", "begin", "change c", "end",
                   "endif", "end"},
                  "begin(if(boolif1[ action = a](if(boolif1[ action = b](action[change b])) "
                  "begin(action[change c]))))"},
        ParseCase{"IfLineHoldingEndHasNoBranches",
                  {"begin", "if action = sendit", "change x", "end"},
                  "begin(if action[change x])"},
        ParseCase{"MissingClosingLinesEndWithTheScript",
                  {"begin", "if action = a", "change a"},
                  "begin(if(boolif1[ action = a](action[change a])))"},
        ParseCase{"EmptyScript", {}, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Counts nodes along the longest path from this node down, with a leaf counting as 1. For example,
// begin(action[x]) has depth 2.
int Depth(const Command &c) {
    int deepest = 0;
    for (const auto &child : c.m_cChildren) deepest = std::max(deepest, Depth(*child));
    return deepest + 1;
}

// A script nested thousands deep (a generated file gone wrong) parses down to the nesting limit, with the
// rest left out, instead of running the parser, the script and its release out of stack.
TEST(ScriptParser, NestingStopsAtTheLimit) {
    // Each opener is repeated 30000 times with nothing closing it, so the nesting far exceeds
    // Command::kMaxNesting. The action after them would sit below the cut, so "reached" must not
    // appear anywhere in the dump.
    for (const char *opener : {"begin", "if action = x"}) {
        SCOPED_TRACE(opener);
        std::vector<std::string> lines(30000, opener);
        lines.push_back("change reached");
        ScriptState script;
        script.Parse(lines);
        ASSERT_TRUE(script.m_ptrRoot);
        // Two levels beyond Command::kMaxNesting are tolerated, for both the begin and the if
        // opener.
        EXPECT_LE(Depth(*script.m_ptrRoot), Command::kMaxNesting + 2);
        EXPECT_EQ(Dump(*script.m_ptrRoot).find("reached"), std::string::npos);
    }
    // Nesting within the limit is untouched.
    std::vector<std::string> lines(50, "begin");
    lines.push_back("change reached");
    ScriptState script;
    script.Parse(lines);
    EXPECT_NE(Dump(*script.m_ptrRoot).find("action[change reached]"), std::string::npos);
}

struct PatternCase {
    const char *value;
    const char *pattern;
    bool holds;
};

TEST(ScriptConditions, PatternsMatchAsTheStarSays) {
    // The rows fix the outcomes. A leading star accepts "doorhandmouseclick" but rejects
    // "doorbelldoorbell" against "*doorbell". A trailing star needs the value to start with the
    // text. A lone star matches any non-empty value. Case is ignored. A pattern without a star
    // must equal the whole value. "ha*nd" holds for "handmouseclick".
    const PatternCase cases[] = {
        {"handmouseclick", "*mouseclick", true},
        {"doorhandmouseclick", "*mouseclick", true},
        {"handmouseclicknot", "*mouseclick", false},
        {"doorbelldoorbell", "*doorbell", false},
        {"handmouseclick", "hand*", true},
        {"handmouseover", "hand*", true},
        {"doorhandmouseover", "hand*", false},
        {"anything", "*", true},
        {"", "*", false},
        {"handmouseclick", "ha*nd", true},
        {"HandMouseClick", "handmouseclick", true},
        {"handmouseclick", "hand", false},
        {"nothing", "*mouseclick", false},
    };
    // The loop has no scoped trace, so value and pattern are streamed to name the failing row.
    for (const auto &c : cases)
        EXPECT_EQ(PatternMatches(c.value, c.pattern), c.holds) << c.value << " ~ " << c.pattern;
}

} // namespace
} // namespace cb

// Scripts: the parsed command tree of a script file and its execution on a game object.
#pragma once

#include "text/keyed.h"

#include <memory>
#include <string>
#include <vector>

namespace cb {

class GameObject;

// A named value of a script run; the only one scripts read is "action".
struct variable {
    std::string m_strName;
    std::string m_strType = "string";
    std::string m_pValue;
};

using Variables = KeyedCollection<variable>;

// One node of a parsed script: "begin", "if", "boolif1", "boolelseif1", "boolelse1" or "action".
class Command {
public:
    // Far deeper than any script a person writes; it bounds the parse, the run and the release.
    static constexpr int kMaxNesting = 200;

    std::string m_strKind;
    std::string m_strText;
    std::vector<std::unique_ptr<Command>> m_cChildren;

    // Parses the statement starting at 0-based line `position`; on return `position` is its last line.
    // branchKind is "" for a statement, or the kind of the branch whose header stands at `position`.
    // Statements nested deeper than kMaxNesting end the parse: the deepest one does nothing and the lines
    // after it are left out, as if the script ended there.
    void Parse(const std::vector<std::string>& script, size_t& position, const std::string& branchKind = "",
               int depth = 0);

    // Runs the node on obj; "true", "false" or "" (used between an "if" and its branches).
    std::string Execute(const Variables& variables, GameObject& obj) const;

private:
    void ParseBlock(const std::vector<std::string>& script, size_t& position, int depth);
    void ParseConditional(const std::vector<std::string>& script, size_t& position, int depth);
    void ParseBranch(const std::vector<std::string>& script, size_t& position, const std::string& kind, int depth);
    bool ConditionHolds(const Variables& variables) const;
};

class ScriptState {
public:
    std::string Name;
    std::unique_ptr<Command> m_ptrRoot;

    // Builds the tree from the script's lines; lines after the root statement are ignored.
    void Parse(const std::vector<std::string>& script);
    // A script's statements can start other scripts (a message with a user action). A run that would be the
    // kMaxNestedRuns-th inside others, or past the kMaxRunsPerAction-th that one outermost run has started,
    // is skipped and logged once: that ends scripts that start each other.
    static constexpr int kMaxNestedRuns = 32;
    static constexpr int kMaxRunsPerAction = 1000;
    // Runs the script on obj with the run's variables.
    void Execute(const Variables& variables, GameObject& obj) const;
};

// Whether a value matches a condition pattern: "*x" (ends with the first x), "x*" (starts with x), or equality.
bool PatternMatches(const std::string& value, const std::string& pattern);

} // namespace cb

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
    std::string m_strKind;
    std::string m_strText;
    std::vector<std::unique_ptr<Command>> m_cChildren;

    // Parses the statement starting at 0-based line `position`; on return `position` is its last line.
    // branchKind is "" for a statement, or the kind of the branch whose header stands at `position`.
    void Parse(const std::vector<std::string>& script, size_t& position, const std::string& branchKind = "");

    // Runs the node on obj; "true", "false" or "" (used between an "if" and its branches).
    std::string Execute(const Variables& variables, GameObject& obj) const;

private:
    void ParseBlock(const std::vector<std::string>& script, size_t& position);
    void ParseConditional(const std::vector<std::string>& script, size_t& position);
    void ParseBranch(const std::vector<std::string>& script, size_t& position, const std::string& kind);
    bool ConditionHolds(const Variables& variables) const;
};

class ScriptState {
public:
    std::string Name;
    std::unique_ptr<Command> m_ptrRoot;

    // Builds the tree from the script's lines; lines after the root statement are ignored.
    void Parse(const std::vector<std::string>& script);
    // Runs the script on obj with the run's variables.
    void Execute(const Variables& variables, GameObject& obj) const;
};

// Whether a value matches a condition pattern: "*x" (ends with the first x), "x*" (starts with x), or equality.
bool PatternMatches(const std::string& value, const std::string& pattern);

} // namespace cb

// Parsing script lines into a command tree, and running the tree on a game object.
#include "script/scriptstate.h"

#include "objects/gameobject.h"
#include "text/eventlog.h"
#include "text/strings.h"

namespace cb {

namespace {

std::string FirstWord(const std::string& line) {
    auto words = SplitNonEmpty(line, " ");
    return words.empty() ? std::string() : words.front();
}

// Scripts whose closing lines are missing would read past their last line: such a line reads as the end of
// every open block, conditional and branch, so a cut-off script parses as if it had been closed.
constexpr const char* kPastTheEnd = "endif end";

const std::string& LineAt(const std::vector<std::string>& script, size_t i) {
    static const std::string pastTheEnd = kPastTheEnd;
    return i < script.size() ? script[i] : pastTheEnd;
}

} // namespace

void Command::Parse(const std::vector<std::string>& script, size_t& position, const std::string& branchKind,
                    int depth) {
    if (depth > kMaxNesting) {
        // Every line past the end reads as a closing line, so each open statement closes on the way back.
        LogEvent("A script nests statements more than " + std::to_string(kMaxNesting) +
                     " deep; the lines from " + std::to_string(position + 1) + " on are left out",
                 kError);
        m_strKind = "action";
        position = script.size();
        return;
    }
    if (!branchKind.empty()) {
        ParseBranch(script, position, branchKind, depth);
        return;
    }
    const std::string& line = LineAt(script, position);
    std::string first = FirstWord(line);
    if (IEquals(first, "begin")) {
        ParseBlock(script, position, depth);
    } else if (first == "if") {
        ParseConditional(script, position, depth);
    } else {
        m_strKind = "action";
        m_strText = line;
    }
}

void Command::ParseBlock(const std::vector<std::string>& script, size_t& position, int depth) {
    m_strKind = "begin";
    // The first line after "begin" is always a statement, even when it holds "end".
    ++position;
    for (;;) {
        if (position >= script.size()) return; // an unclosed block ends with the script
        auto child = std::make_unique<Command>();
        child->Parse(script, position, "", depth + 1);
        m_cChildren.push_back(std::move(child));
        ++position;
        if (IContains(LineAt(script, position), "end")) return;
    }
}

void Command::ParseConditional(const std::vector<std::string>& script, size_t& position, int depth) {
    m_strKind = "if";
    while (!IContains(LineAt(script, position), "end")) {
        const std::string& line = LineAt(script, position);
        std::string kind = IContains(line, "elseif") ? "boolelseif1" : IContains(line, "else") ? "boolelse1" : "boolif1";
        auto branch = std::make_unique<Command>();
        branch->Parse(script, position, kind, depth + 1);
        m_cChildren.push_back(std::move(branch));
    }
}

void Command::ParseBranch(const std::vector<std::string>& script, size_t& position, const std::string& kind,
                          int depth) {
    m_strKind = kind;
    const std::string& header = LineAt(script, position);
    const char* keyword = IContains(header, "elseif") ? "elseif" : IContains(header, "else") ? "else" : "if";
    m_strText = SF_remove(header, keyword);
    for (;;) {
        ++position;
        const std::string& line = LineAt(script, position);
        if (IContains(line, "endif") || IContains(line, "elseif") || IContains(line, "else")) return;
        auto child = std::make_unique<Command>();
        child->Parse(script, position, "", depth + 1);
        m_cChildren.push_back(std::move(child));
    }
}

void ScriptState::Parse(const std::vector<std::string>& script) {
    m_ptrRoot = std::make_unique<Command>();
    if (script.empty()) return; // an empty script is an empty node that does nothing
    size_t position = 0;
    m_ptrRoot->Parse(script, position);
}

namespace {
// How many script runs are under way, one inside another (a script's message can start another script), and
// how many the outermost of them has started in all.
int runningScripts = 0;
int runsInThisAction = 0;
bool limitLogged = false;
} // namespace

void ScriptState::Execute(const Variables& variables, GameObject& obj) const {
    if (!m_ptrRoot) return;
    if (runningScripts == 0) {
        runsInThisAction = 0;
        limitLogged = false;
    }
    // Scripts that start each other in a circle would otherwise run until the stack runs out, and two
    // messages to each other double the runs at every level.
    if (runningScripts >= kMaxNestedRuns || runsInThisAction >= kMaxRunsPerAction) {
        if (!limitLogged)
            LogEvent("Scripts start each other more than " + std::to_string(kMaxNestedRuns) + " deep or " +
                         std::to_string(kMaxRunsPerAction) + " times: script '" + Name + "' of " + obj.ObjectName +
                         " and the ones after it are not run",
                     kError);
        limitLogged = true;
        return;
    }
    ++runningScripts;
    ++runsInThisAction;
    struct Finished {
        ~Finished() { --runningScripts; }
    } finished;
    m_ptrRoot->Execute(variables, obj);
}

bool PatternMatches(const std::string& value, const std::string& pattern) {
    size_t star = pattern.find('*');
    if (star == std::string::npos) return IEquals(value, pattern);
    std::string rest = pattern;
    rest.erase(star, 1);
    if (rest.empty()) return !value.empty(); // a lone star matches any value
    size_t at = Find(value, rest);
    if (at == 0) return false;
    if (star == 0) return at - 1 + rest.size() == value.size();
    return at == 1;
}

bool Command::ConditionHolds(const Variables& variables) const {
    auto words = SplitNonEmpty(m_strText, " ");
    if (words.size() < 3) return false; // an incomplete condition never holds
    const variable* v = variables.Find(words[0]);
    if (!v) return false;
    return PatternMatches(v->m_pValue, words[2]);
}

std::string Command::Execute(const Variables& variables, GameObject& obj) const {
    if (m_strKind == "begin") {
        for (const auto& child : m_cChildren) child->Execute(variables, obj);
        return "";
    }
    if (m_strKind == "if") {
        for (const auto& branch : m_cChildren)
            if (branch->Execute(variables, obj) == "true") break;
        return "true";
    }
    if (m_strKind == "boolif1" || m_strKind == "boolelseif1" || m_strKind == "boolelse1") {
        if (m_strKind != "boolelse1" && !ConditionHolds(variables)) return "false";
        for (const auto& child : m_cChildren) child->Execute(variables, obj);
        return "true";
    }
    if (m_strKind == "action") obj.Interpret(m_strText);
    return "";
}

} // namespace cb

// What the content checker knows of a game once it has read it: files with their lines, the objects each
// screen holds with their states, sounds and scripts, and the script lines that run as statements.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace cb::checker {

using Names = std::set<std::string>; // lower-case, as every name is compared

struct File {
    std::string shown; // as reported: relative to the game folder, real capitals when it exists
    std::vector<std::string> lines;
    bool exists = false;
};

// One script line and where it came from (scripts take in the lines of their sub-script files).
struct ScriptLine {
    std::string text;
    const File* file;
    int line;
};

// A script as the parser reads it: its lines, sub-scripts taken in, and which of them run as statements.
struct ScriptBody {
    std::vector<ScriptLine> lines;
    std::vector<size_t> statements; // indices into lines
};

// Where a state's animation line is, for a state that shows no frame when entered: the object is then
// neither drawn nor ever under the pointer.
struct Blind {
    const File* file;
    int line;
};

struct ObjectInfo;

// A child as a children line makes it: an object of its own, or a global object shown there.
struct ChildLink {
    std::shared_ptr<ObjectInfo> object;
    bool global = false;
};

struct ObjectInfo {
    std::string name;
    std::string type;
    Names states;
    Names sounds;
    Names scripts;
    // False when a file that would have named them is missing (reported there): nothing is known of them.
    bool statesKnown = false;
    bool soundsKnown = false;
    std::map<std::string, Blind> blind; // by state key
    std::string objectFile;             // the game name of its object file
    std::vector<const ScriptBody*> bodies;
    std::vector<ChildLink> children;
};

} // namespace cb::checker

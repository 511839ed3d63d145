// The layers of the source tree: every include arrow between the folders of src/ points down the list of
// layers, from the programs at the top to the text library at the bottom, so the platform depends on nothing
// of the game above it. The few arrows that point up today are named below with their reason; a new one
// fails, and so does a named one that is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace cb {
namespace {

namespace fs = std::filesystem;

// The layers from the bottom up: a folder may include itself and the folders before it.
const std::vector<std::string> kLayers = {"text", "platform", "display", "objects", "script",      "sound",
                                          "flow", "subgames", "puzzles", "kinds",   "personalize", "shell"};

// The arrows that point up today, each with its reason.
const std::map<std::pair<std::string, std::string>, std::string> kUpwardToday = {
    {{"text", "platform"}, "text files and the event log are read and written through the platform's files"},
    {{"objects", "script"}, "an object runs its scripts itself"},
    {{"objects", "sound"}, "an object plays its sound states itself"},
    {{"flow", "subgames"}, "the game start makes every object kind known, subgames among them"},
    {{"flow", "puzzles"}, "the game start makes every object kind known, puzzles among them"},
    {{"flow", "kinds"}, "the game start makes every object kind known"},
    {{"personalize", "shell"}, "the photo wizard wears the start-up windows' chrome"},
};

int LayerIndex(const std::string& folder) {
    auto it = std::find(kLayers.begin(), kLayers.end(), folder);
    return it == kLayers.end() ? -1 : static_cast<int>(it - kLayers.begin());
}

// What a line includes in quotes ("" when it includes nothing so).
std::string QuotedInclude(const std::string& line) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return "";
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return "";
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || line[at] != '"') return "";
    const size_t end = line.find('"', at + 1);
    return end == std::string::npos ? "" : line.substr(at + 1, end - at - 1);
}

// The headers of the tools' libraries (tools/NAME/x.h): the programs may use them, nothing else may.
std::set<std::string> ToolHeaders(const fs::path& tools) {
    std::set<std::string> headers;
    for (const auto& tool : fs::directory_iterator(tools))
        if (tool.is_directory())
            for (const auto& file : fs::directory_iterator(tool.path()))
                if (file.path().extension() == ".h") headers.insert(file.path().filename().string());
    return headers;
}

TEST(Layers, EveryIncludeArrowPointsDownTheLayers) {
    const fs::path src = fs::path(CB_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    const std::set<std::string> toolHeaders = ToolHeaders(fs::path(CB_SOURCE_DIR) / "tools");
    ASSERT_FALSE(toolHeaders.empty()) << "no tool library headers found";

    std::map<std::string, int> arrowsFrom; // per layer, so a layer whose files were never read shows
    std::set<std::pair<std::string, std::string>> upwardSeen;
    std::vector<std::string> problems;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp" && extension != ".inc"))
            continue;
        const std::string relative = fs::relative(entry.path(), src).generic_string();
        const std::string from = relative.substr(0, relative.find('/'));
        if (LayerIndex(from) < 0) {
            problems.push_back(relative + ": in a folder that is no layer");
            continue;
        }
        std::ifstream in(entry.path());
        ASSERT_TRUE(in) << relative;
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            const std::string target = QuotedInclude(line);
            if (target.empty()) continue;
            const std::string where = relative + ":" + std::to_string(number) + " includes " + target;
            ++arrowsFrom[from];
            const size_t slash = target.find('/');
            const std::string to = slash == std::string::npos ? "" : target.substr(0, slash);
            if (LayerIndex(to) < 0) {
                // Outside the layers: only the programs use a tool's library (the checker, for the author's
                // reloads) and the version header the build generates.
                const bool programsOwn = toolHeaders.count(target) || target == "critterbet_version.h";
                if (!(from == "shell" && slash == std::string::npos && programsOwn))
                    problems.push_back(where + ": not a folder of src/ (nor a tool's library or the version "
                                               "header in a program)");
                continue;
            }
            if (LayerIndex(to) <= LayerIndex(from)) continue;
            if (kUpwardToday.count({from, to})) {
                upwardSeen.insert({from, to});
                continue;
            }
            problems.push_back(where + ": " + from + " sits below " + to);
        }
    }
    for (const std::string& layer : kLayers)
        EXPECT_GT(arrowsFrom[layer], 0) << "no includes read in src/" << layer;
    for (const auto& [arrow, reason] : kUpwardToday)
        EXPECT_TRUE(upwardSeen.count(arrow))
            << arrow.first << " no longer includes " << arrow.second << ": take the arrow out of the list";
    EXPECT_TRUE(problems.empty()) << [&] {
        std::string all;
        for (const std::string& problem : problems)
            all.append("\n  ").append(problem);
        return all;
    }();
}

} // namespace
} // namespace cb

// The fuzzing harness: a copy of the demo game's Info tree in a memory folder, and two kinds of target. A
// deep target replaces one of the tree's files with the fuzzer's input and then loads and plays a whole room
// with it; a fast target (fast.cpp) feeds the input straight to one reader.
//
// The same targets run under libFuzzer (fuzz_main.cpp, one program per target) and under GoogleTest, which
// replays the seed corpora and every kept reproducer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cb::fuzz {

struct Target {
    const char* name;
    // Where its seeds come from: endings of file names (any capitals) in the demo content.
    std::vector<std::string> seeds;
    // Runs one input; true when it reached the code the target exists for (the room or object that reads
    // the input loaded, and the reader made something of it). Content that stops loading turns every run
    // into one that returns false.
    bool (*run)(std::string_view input);
    // A fast target: one reader, no room.
    bool fast = false;
};

// Every target, in a fixed order.
const std::vector<Target>& Targets();
const Target* FindTarget(std::string_view name);

// The files of gameDir (every folder below it) whose names end in one of the target's seed endings, up to
// 64 KB each.
std::vector<std::string> SeedFiles(const Target& target, const std::string& gameDir);

// Copies gameDir's Info tree into a memory folder (/dev/shm when there is one) that the targets use until
// the process ends, and makes the fast targets' world beside it. Call once before the first run; later calls
// do nothing.
void PrepareTree(const std::string& gameDir);
// The copy's folder (GamePath while a target runs); empty before PrepareTree.
const std::string& TreeFolder();

} // namespace cb::fuzz

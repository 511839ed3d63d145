// The content checker: reads a game's whole Info tree the way the game loads it, without a screen, and
// reports every problem it finds at the file and line that causes it.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace cb::checker {

struct Problem {
    std::string file; // relative to the game folder, as found on disk ("Info/Screens/hall1/states.txt")
    int line = 0;     // 1-based; 0 when the problem is the file as a whole (it is missing)
    std::string text;
};

// Checks the game in dir: the game folder holding Info, or the Info folder itself. Problems in the order
// the game would meet them, each once.
std::vector<Problem> CheckGame(const std::string& dir);

// "<file>:<line>: <problem>"
std::string Format(const Problem& problem);

// The command line: critterbet-check DIR. 0 when nothing was found, 1 when something was, 2 on misuse.
int CheckerMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace cb::checker

// The content checker: reads a game's whole Info tree the way the game loads it, without a screen, and
// reports every problem it finds at the file and line that causes it.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace cb::checker {

enum class Severity {
    Error,   // the game breaks, or does something else than the file says
    Warning, // the game goes on unharmed, but the file is probably not what its author meant
};

struct Problem {
    std::string file; // relative to the game folder, as found on disk ("Info/Screens/hall1/states.txt")
    int line = 0;     // 1-based; 0 when the problem is the file as a whole (it is missing)
    std::string text;
    int column = 0; // 1-based byte in the line: the word the problem quotes, else the line's first word
    Severity severity = Severity::Error;
};

// Checks the game in dir: the game folder holding Info, or the Info folder itself. Problems in the order
// the game would meet them, each once.
std::vector<Problem> CheckGame(const std::string& dir);

// Checks one screen of the running game (in GamePath), as a reload of it would load it: the problems in
// the files of that screen, not those elsewhere in the game.
std::vector<Problem> CheckScreen(const std::string& screenName);
// Its errors (what keeps a reload from happening) as "<file>:<line>: <problem>" lines; none when it loads.
std::vector<std::string> ScreenErrors(const std::string& screenName);

// The errors of the files every screen shares (global sounds, scripts, pictures and objects) in the running
// game, in the same form: what keeps a reload of the shared objects from happening.
std::vector<std::string> SharedErrors();

// "<file>:<line>: <problem>"
std::string Format(const Problem& problem);
// As a compiler prints it, for editors and CI to annotate the line: "<file>:<line>:<column>: error:
// <problem>" (or "warning:"); "<file>: error: <problem>" for a whole file.
std::string FormatForEditor(const Problem& problem);
// The problems as a JSON array of {"file", "line", "column", "severity", "message"}, text in UTF-8.
std::string FormatJson(const std::vector<Problem>& problems);

// The command line: critterbet-check [--format text|json] DIR. 0 when nothing was found (warnings
// alone included), 1 when an error was, 2 on misuse.
int CheckerMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace cb::checker

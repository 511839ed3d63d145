// Following the messages scripts send, the way the game routes them, to the objects, states, sounds,
// scripts, global objects and screens they name.
#pragma once

#include "checker.h"
#include "model.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cb::checker {

// What the routes are followed through: the screens as the checker read them and the global objects.
struct GameModel {
    std::vector<std::shared_ptr<ObjectInfo>> screens; // in the catalogue's order
    std::map<std::string, std::string> catalogue; // every catalogue screen's name (lower case) and type word
    std::map<std::string, std::shared_ptr<ObjectInfo>> globals; // by lower-case name
    // False when only some screens were read (the check of one screen for a reload): a message to a
    // screen that was not read is then not followed.
    // Only then are the global objects followed that messages add somewhere and that no screen shows.
    bool wholeGame = true;
};

struct RouteProblem {
    const ScriptLine* line;
    int column; // 1-based: the statement's word the problem is about
    std::string text;
    Severity severity;
};

// Every statement of every script of every object, sent where the game sends it. A name built while the
// game runs (a "<currentstate>", say) ends what can be known of a message there: nothing is said of it.
std::vector<RouteProblem> FollowMessages(const GameModel& game);

} // namespace cb::checker

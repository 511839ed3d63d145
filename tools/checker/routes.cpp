// Message routes: every object placed where the game places it, and each message handed on kind by kind
// exactly as the objects' handlers and the game logic layer hand it on.
#include "routes.h"

#include "flow/screen.h"
#include "kinds/kinds.h"
#include "objects/factory.h"
#include "objects/kinds.h"
#include "puzzles/puzzle.h"
#include "subgames/playarea.h"
#include "text/convert.h"
#include "text/strings.h"

#include <deque>
#include <optional>
#include <set>

namespace cb::checker {

namespace {

bool Has(const Names& names, std::string_view name) { return names.count(ToLower(name)) != 0; }

// The handlers that differ from the plain object's, by the kind a type word makes.
enum class Kind { Plain, Screen, Subgame, Menu, PointSystem, PlayArea, Blinker, Puzzle };

Kind KindOfType(const std::string& type) {
    static std::map<std::string, Kind> known;
    const std::string key = ToLower(type);
    if (auto found = known.find(key); found != known.end()) return found->second;
    Kind kind = Kind::Plain;
    if (KindCreator create = KindFor(type)) {
        // The kind the game would make, asked what it is.
        GameObjectPtr made = create();
        GameObject* object = made.get();
        if (dynamic_cast<ScreenObject*>(object))
            kind = Kind::Screen;
        else if (dynamic_cast<SubgameObject*>(object))
            kind = Kind::Subgame;
        else if (dynamic_cast<MenuObject*>(object))
            kind = Kind::Menu;
        else if (dynamic_cast<PointSystemObject*>(object))
            kind = Kind::PointSystem;
        else if (dynamic_cast<PlayAreaObject_Bkr*>(object))
            kind = Kind::Blinker;
        else if (dynamic_cast<PlayAreaObject*>(object))
            kind = Kind::PlayArea;
        else if (dynamic_cast<PuzzleObject*>(object))
            kind = Kind::Puzzle;
    }
    known.emplace(key, kind);
    return kind;
}

// An object where the game shows it. A global object has a place in every screen that shows it.
struct Place {
    const ObjectInfo* object = nullptr;
    const Place* parent = nullptr; // nullptr: the game logic layer (a screen, or an object only it holds)
    bool parentKnown = true;       // false for a global object no screen is known to show
    const Place* screen = nullptr; // the catalogue screen it is in; nullptr when not known
    Kind kind = Kind::Plain;
    std::vector<const Place*> children;
};

// Whether a contained word is there: the run-time parts of a message may hold it too.
enum class Holds { No, Yes, Maybe };

Holds Not(Holds h) { return h == Holds::Yes ? Holds::No : h == Holds::No ? Holds::Yes : Holds::Maybe; }
Holds And(Holds a, Holds b) {
    if (a == Holds::No || b == Holds::No) return Holds::No;
    return a == Holds::Yes && b == Holds::Yes ? Holds::Yes : Holds::Maybe;
}
Holds Or(Holds a, Holds b) {
    if (a == Holds::Yes || b == Holds::Yes) return Holds::Yes;
    return a == Holds::No && b == Holds::No ? Holds::No : Holds::Maybe;
}

// A message as far as it is known: its tokens up to the first one built at run time, and after them (when
// there are such tokens) the text that is known of the rest, for the handlers that look at the whole text.
struct Message {
    std::vector<std::string> tokens;
    bool open = false; // tokens built at run time follow
    std::string tail;  // the rest with its run-time names left out

    Message() = default;
    explicit Message(const std::string& text) {
        auto raw = SplitNonEmpty(text, "_");
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i].find('<') == std::string::npos) {
                tokens.push_back(raw[i]);
                continue;
            }
            open = true;
            for (size_t k = i; k < raw.size(); ++k)
                tail += (k > i ? "_" : "") + raw[k];
            for (size_t at = tail.find('<'); at != std::string::npos; at = tail.find('<', at)) {
                const size_t close = tail.find('>', at);
                if (close == std::string::npos) break;
                tail.erase(at, close - at + 1);
            }
            break;
        }
    }

    // The i-th token; nullopt when it is built at run time; "" when the message has no such token.
    std::optional<std::string> Token(size_t i) const {
        if (i < tokens.size()) return tokens[i];
        if (open) return std::nullopt;
        return std::string();
    }
    // The tokens from the i-th on, as a handler hands them on.
    Message From(size_t i) const {
        Message rest;
        for (size_t k = i; k < tokens.size(); ++k)
            rest.tokens.push_back(tokens[k]);
        rest.open = open;
        rest.tail = tail;
        return rest;
    }
    std::string Text() const {
        std::string text;
        for (const std::string& token : tokens)
            text += (text.empty() ? "" : "_") + token;
        if (open) text += "_" + tail;
        return text;
    }
    Holds Contains(std::string_view word) const {
        if (IContains(Text(), word)) return Holds::Yes;
        return open ? Holds::Maybe : Holds::No;
    }
    // Whether the whole message is this word.
    Holds Is(std::string_view word) const {
        if (open) return tokens.empty() ? Holds::Maybe : Holds::No;
        return IEquals(Text(), word) ? Holds::Yes : Holds::No;
    }
};

// One statement's message on its way: where it came from and what it met.
struct Trip {
    const ScriptLine* line = nullptr;
    int column = 1;
    std::string sent;               // the message as the statement sends it
    const Place* sender = nullptr;  // the object that runs the statement
    const Place* current = nullptr; // the screen shown while it runs; nullptr when not known
    int hops = 0;
    bool named = false; // an object of the name a hideobj_ or removeobj_ carries was met on the way
};

class Router {
public:
    explicit Router(const GameModel& game) : game_(game) {}

    std::vector<RouteProblem> Run() {
        for (const auto& screen : game_.screens) {
            const Place* place = Build(*screen, nullptr, true, nullptr, 0);
            screens_[ToLower(screen->name)] = place;
        }
        for (const char* overlay : {"tools", "cursors"})
            if (auto found = screens_.find(overlay); found != screens_.end()) overlays_.insert(found->second);
        // The game puts the hand cursor (and the photo cursor) in the cursor layer from the start.
        for (const char* cursor : {"handcursor", "personcursor"})
            Adopt(cursor);
        for (size_t i = 0; i < built_.size(); ++i)
            Statements(*built_[i]);
        // Global objects that messages place somewhere, and then those that their scripts place, and so on;
        // then the ones no screen is known to show, for what their scripts do to themselves.
        if (!game_.wholeGame) return std::move(problems_);
        while (!adopted_.empty()) {
            std::vector<std::string> names(adopted_.begin(), adopted_.end());
            adopted_.clear();
            for (const std::string& name : names) {
                if (!placedGlobals_.insert(name).second) continue;
                auto global = game_.globals.find(name);
                if (global == game_.globals.end()) continue;
                const size_t before = built_.size();
                Build(*global->second, nullptr, true, nullptr, 0);
                for (size_t i = before; i < built_.size(); ++i)
                    Statements(*built_[i]);
            }
        }
        for (const auto& [name, global] : game_.globals) {
            if (placedGlobals_.count(name)) continue;
            const size_t before = built_.size();
            Build(*global, nullptr, false, nullptr, 0);
            for (size_t i = before; i < built_.size(); ++i)
                Statements(*built_[i]);
        }
        return std::move(problems_);
    }

private:
    // ---- places ----

    // listed: the object's own statements are followed from this place.
    const Place* Build(const ObjectInfo& object, const Place* parent, bool parentKnown, const Place* screen,
                       int depth, bool listed = true) {
        Place& place = places_.emplace_back();
        place.object = &object;
        place.parent = parent;
        place.parentKnown = parentKnown;
        place.kind = KindOfType(object.type);
        place.screen = screen                                                            ? screen
                       : (parent == nullptr && parentKnown && IsCatalogueScreen(object)) ? &place
                                                                                         : nullptr;
        if (listed) {
            if (IsGlobal(object.name) && parentKnown && parent) placedGlobals_.insert(ToLower(object.name));
            built_.push_back(&place);
        }
        // Menus take no children and play areas only hold theirs: their children are their cells.
        if (place.kind == Kind::Menu || place.kind == Kind::PlayArea || place.kind == Kind::Blinker ||
            depth > 64)
            return &place;
        for (const ChildLink& child : object.children) {
            // An object is never added inside itself.
            bool inside = child.object.get() == &object;
            for (const Place* up = parent; up && !inside; up = up->parent)
                inside = up->object == child.object.get();
            if (inside) continue;
            place.children.push_back(Build(*child.object, &place, true, place.screen, depth + 1, listed));
        }
        return &place;
    }

    bool IsCatalogueScreen(const ObjectInfo& object) const {
        for (const auto& screen : game_.screens)
            if (screen.get() == &object) return true;
        return false;
    }

    bool IsGlobal(std::string_view name) const { return game_.globals.count(ToLower(name)) != 0; }

    // A global object a message adds somewhere (or the game shows as the cursor): its scripts are followed
    // too, once every placed object's are.
    void Adopt(const std::string& name) {
        if (IsGlobal(name)) adopted_.insert(ToLower(name));
    }

    // Whether the children a place has while the game runs are known: a play area's are its cells.
    static bool ChildrenKnown(const Place& at) {
        return at.kind != Kind::PlayArea && at.kind != Kind::Blinker;
    }

    // A child of that name may be there: one placed by the files, or any global object, which messages add.
    bool MayHoldNamed(const Place& at, const std::string& name) const {
        if (!ChildrenKnown(at) || IsGlobal(name)) return true;
        for (const Place* child : at.children)
            if (IEquals(child->object->name, name)) return true;
        return false;
    }

    // The screen shown while an object's script runs: its own, unless that is the tool bar or the cursor
    // layer, which sit over whatever screen is shown.
    const Place* CurrentWhenRunning(const Place& place) const {
        if (!place.screen || overlays_.count(place.screen)) return nullptr;
        return place.screen;
    }

    // ---- statements ----

    void Statements(const Place& place) {
        for (const ScriptBody* body : place.object->bodies)
            for (size_t index : body->statements)
                Statement(place, body->lines[index]);
    }

    // A script line run as a statement on its object, as the object interprets it.
    void Statement(const Place& place, const ScriptLine& line) {
        auto words = SplitNonEmpty(line.text, " ");
        if (words.empty()) return;
        const std::string& verb = words[0];
        const bool quoted = words.size() >= 2;
        std::string argument = quoted ? words[1] : std::string();
        if (quoted) {
            StatementValues values;
            GameObject named;
            named.ObjectName = place.object->name;
            values.rootObjectName = named.GetRootObjectName();
            values.objectName = place.object->name;
            values.objectType = place.object->type;
            if (place.parentKnown && place.parent) values.parentObjectName = place.parent->object->name;
            argument = ExpandStatementArgument(argument, values);
        }
        Trip trip;
        trip.line = &line;
        trip.column = Column(line.text, quoted ? words[1] : verb);
        trip.sender = &place;
        trip.current = CurrentWhenRunning(place);
        const bool runTime = argument.find('<') != std::string::npos;
        if (IEquals(verb, "mtp")) {
            trip.sent = argument;
            Up(place, Message(argument), trip);
        } else if (IEquals(verb, "change") || IEquals(verb, "runstate")) {
            if (!runTime && quoted) NeedState(place, argument, trip, verb + " " + argument);
        } else if (IEquals(verb, "runsound")) {
            if (!runTime && quoted && !IEquals(argument, "unchanged") && !IEquals(argument, "nothing") &&
                place.object->soundsKnown && !Has(place.object->sounds, argument))
                Report(trip, "'runsound " + argument + "': '" + place.object->name + "' has no sound '" +
                                 argument + "'");
        } else if (IContains(verb, "showtype")) {
            trip.sent = line.text;
            Deliver(place, Message(line.text), trip);
        }
    }

    static int Column(const std::string& line, const std::string& word) {
        const size_t at = Find(line, word);
        return at == 0 ? 1 : static_cast<int>(at);
    }

    void NeedState(const Place& at, const std::string& state, const Trip& trip, const std::string& what) {
        if (!at.object->statesKnown || Has(at.object->states, state)) return;
        Report(trip, "'" + what + "': '" + at.object->name + "' has no state '" + state + "'");
    }

    // How a problem starts: the message the statement sends, and the part of it the problem is about.
    static std::string Says(const Trip& trip, const std::string& part) {
        if (IEquals(trip.sent, part)) return "'" + part + "'";
        return "'" + trip.sent + "': '" + part + "'";
    }

    void Report(const Trip& trip, std::string text, Severity severity = Severity::Error) {
        // A shared script reports a problem once, for the first object it was followed from.
        const std::string key = trip.line->file->shown + ":" + std::to_string(trip.line->line) + ":" + text;
        if (!reported_.insert(key).second) return;
        problems_.push_back({trip.line, trip.column, std::move(text), severity});
    }

    // ---- handing on ----

    // The message to an object, by its kind's handler.
    void Deliver(const Place& at, const Message& m, Trip& trip) {
        if (++trip.hops > 256) return;
        switch (at.kind) {
        case Kind::Screen:
            return ScreenHandler(at, m, trip);
        case Kind::Subgame:
            if (Any(m, {"scorevalue"}) != Holds::No) return; // to its menus' scores, or not known
            if (Any(m, {"done", "won", "lost"}) == Holds::Yes) return Up(at, m, trip);
            if (Any(m, {"done", "won", "lost"}) == Holds::Maybe) return;
            return Plain(at, m, trip);
        case Kind::Menu:
            if (m.Contains("scorevalue") != Holds::No) return;
            return Plain(at, m, trip);
        case Kind::PointSystem: {
            auto verb = m.Token(0);
            if (!verb) return;
            if (IEquals(*verb, "addclass")) return;
            if (IEquals(*verb, "addpoints") || IEquals(*verb, "removepoints")) return Points(m, trip);
            return Plain(at, m, trip);
        }
        case Kind::PlayArea:
        case Kind::Blinker: {
            std::vector<const char*> own = {"stopgame"};
            if (at.kind == Kind::Blinker) own.insert(own.end(), {"replaygame", "restartgame"});
            own.insert(own.end(), {"select", "acceptedcell"});
            if (Or(m.Is("startgame"), Any(m, own)) != Holds::No) return;
            return Plain(at, m, trip);
        }
        case Kind::Puzzle:
            if (Any(m, {"startpuzzle", "stoppuzzle", "resetpuzzle"}) != Holds::No) return;
            return Plain(at, m, trip);
        case Kind::Plain:
            return Plain(at, m, trip);
        }
    }

    // Pairs of a class and an amount: an amount that is no number counts nothing, and a class left without
    // one at the end is passed over.
    void Points(const Message& m, const Trip& trip) {
        const auto& tokens = m.tokens;
        for (size_t i = 1; i + 1 < tokens.size(); i += 2)
            if (!ToInt16(tokens[i + 1]))
                Report(trip, "'" + trip.sent + "': the amount '" + tokens[i + 1] + "' of '" + tokens[i] +
                                 "' is not a whole number from -32768 to 32767, so it counts nothing");
        if (!m.open && tokens.size() % 2 == 0)
            Report(trip, "'" + trip.sent + "': the class '" + tokens.back() +
                             "' has no amount after it, so it counts nothing");
    }

    static Holds Any(const Message& m, std::initializer_list<const char*> words) {
        return Any(m, std::vector<const char*>(words));
    }
    static Holds Any(const Message& m, const std::vector<const char*>& words) {
        Holds result = Holds::No;
        for (const char* word : words) {
            Holds holds = m.Contains(word);
            if (holds == Holds::Yes) return Holds::Yes;
            if (holds == Holds::Maybe) result = Holds::Maybe;
        }
        return result;
    }

    void ScreenHandler(const Place& at, const Message& m, Trip& trip) {
        const bool toolBar = IEquals(at.object->name, "tools");
        const Holds global = m.Contains("addglobalobj");
        if (global == Holds::Yes) return Plain(at, m, trip);
        if (global == Holds::Maybe) return;
        if (Or(m.Is("inctoolcounter"), m.Is("dectoolcounter")) != Holds::No) return;
        const Holds up = Or(And(m.Contains("tool"), Not(Any(m, {"removeobj", "runscript", "toobj"}))),
                            m.Contains("subgame"));
        if (up == Holds::Yes) return Up(at, m, trip);
        if (up == Holds::Maybe) return;
        if (toolBar && Any(m, {"removeallchildren", "removechildren", "addchild?"}) != Holds::No) return;
        const Holds addChild = m.Contains("addchild");
        if (addChild == Holds::Maybe) return;
        if (addChild == Holds::Yes) {
            auto name = m.Token(1);
            if (!name || name->empty()) return;
            if (!IsGlobal(*name))
                Report(trip, Says(trip, "addchild_" + *name) + " names no registered global object '" +
                                 *name + "'");
            else
                Adopt(*name);
            return;
        }
        Plain(at, m, trip);
    }

    // The plain object's handler.
    void Plain(const Place& at, const Message& m, Trip& trip) {
        auto verbToken = m.Token(0);
        if (!verbToken || verbToken->empty()) return;
        const std::string& verb = *verbToken;
        const std::optional<std::string> target = m.Token(1);
        const std::string& name = at.object->name;
        if (IContains(verb, "showobj")) {
            if (target && !MayHoldNamed(at, *target))
                Report(trip, Says(trip, verb + "_" + *target) + " names no object: '" + name +
                                 "' has no child '" + *target + "'");
        } else if (IContains(verb, "runscript")) {
            if (target && !Has(at.object->scripts, *target))
                Report(trip, "'" + trip.sent + "': '" + name + "' has no script '" + *target + "'");
        } else if (IEquals(verb, "useraction")) {
        } else if (IContains(verb, "hidetype") || IContains(verb, "turnofftype") ||
                   IContains(verb, "turnontype")) {
            Up(at, m, trip);
        } else if (IContains(verb, "hideobj")) {
            if (!target) return;
            if (MayHoldNamed(at, *target)) trip.named = true;
            Up(at, m, trip);
        } else if (IEquals(verb, "addglobalobj")) {
            if (!target) return;
            if (!IsGlobal(*target))
                Report(trip, Says(trip, "addglobalobj_" + *target) + " names no registered global object '" +
                                 *target + "'");
            else
                Adopt(*target);
        } else if (IContains(verb, "showtype")) {
        } else if (IContains(verb, "totype")) {
            if (!target) return;
            const Message rest = m.From(2);
            bool any = false;
            for (const Place* child : at.children)
                if (IEquals(child->object->type, *target)) {
                    any = true;
                    Deliver(*child, rest, trip);
                }
            if (!any && ChildrenKnown(at) && !GlobalOfType(*target))
                Report(trip,
                       Says(trip, "totype_" + *target) + " reaches no object: no child of '" + name +
                           "' is of the type '" + *target + "'",
                       Severity::Warning);
        } else if (IContains(verb, "toobj")) {
            if (!target) return;
            const Message rest = m.From(2);
            bool any = false;
            for (const Place* child : at.children)
                if (IEquals(child->object->name, *target)) {
                    any = true;
                    Deliver(*child, rest, trip);
                }
            if (any || !ChildrenKnown(at)) return;
            // The doctor answers from wherever it is; any other global object may have been added here.
            if (auto global = game_.globals.find(ToLower(*target)); global != game_.globals.end()) {
                const Place* visitor = Build(*global->second, &at, true, at.screen, 0, false);
                Deliver(*visitor, rest, trip);
                return;
            }
            Report(trip, Says(trip, "toobj_" + *target) + " names no object: '" + name + "' has no child '" +
                             *target + "'");
        } else if (IEquals(verb, "toscreen")) {
            Up(at, m, trip);
        } else if (IEquals(verb, "runstate") || IEquals(verb, "processstate") ||
                   IEquals(verb, "changestate")) {
            if (target && !target->empty()) NeedState(at, *target, trip, trip.sent);
        } else if (IEquals(verb, "goodjob")) {
            for (const char* state : {"greatjob1", "greatjob2", "greatjob3"})
                NeedState(at, state, trip, trip.sent + "' picks a 'runstate_" + state);
        } else if (IContains(verb, "cs")) {
            Up(at, m, trip);
        } else if (IContains(verb, "specialeffect")) {
        } else if (IContains(verb, "removeobj")) {
            if (!target) return;
            if (MayHoldNamed(at, *target)) return;
            Up(at, m, trip);
        } else if (IEquals(verb, "incrementstate") || IEquals(verb, "rundoctorstate") ||
                   IEquals(verb, "getcoords")) {
        } else {
            Up(at, m, trip);
        }
    }

    bool GlobalOfType(const std::string& type) const {
        for (const auto& [name, global] : game_.globals)
            if (IEquals(global->type, type)) return true;
        return false;
    }

    // To the object's parent; a screen's parent is the game.
    void Up(const Place& from, const Message& m, Trip& trip) {
        if (!from.parentKnown) return;
        if (from.parent)
            Deliver(*from.parent, m, trip);
        else
            Game(m, from, trip);
    }

    // ---- the game logic layer ----

    void Game(const Message& m, const Place& from, Trip& trip) {
        if (++trip.hops > 256) return;
        auto verbToken = m.Token(0);
        if (!verbToken || verbToken->empty()) return;
        const std::string& verb = *verbToken;
        const std::optional<std::string> word = m.Token(1);
        const Place* current = trip.current;
        const bool fromCurrent = current && &from == current;
        auto is = [&verb](const char* known) { return IEquals(verb, known); };

        if (is("cursor")) {
            if (!word) return;
            if (!IsGlobal(*word + "cursor"))
                Report(trip, Says(trip, "cursor_" + *word) + " names no cursor: there is no global object '" +
                                 *word + "cursor'");
            else
                Adopt(*word + "cursor");
        } else if (is("tool")) {
            if (m.open || m.tokens.size() < 2 || m.tokens.size() > 3) return;
            const std::string& tool = m.tokens[1];
            if (IEquals(tool, "alreadyhavetool") || IEquals(tool, "toomany")) return;
            if (IEquals(tool, "yes") && m.tokens.size() != 3) return;
            // The tool bar takes the tool, and the screen shown is told that the child won it.
            const std::string won = IEquals(tool, "yes") ? m.tokens[2] : tool;
            if (!current) return;
            const std::string answer = "toobj_" + won + "_runscript_toolwon";
            trip.sent += "', answered with '" + answer;
            Deliver(*current, Message(answer), trip);
        } else if (is("toscreen")) {
            if (!word) return;
            const Place* target = nullptr;
            if (IEquals(*word, "tools") || IEquals(*word, "cursors")) {
                auto found = screens_.find(ToLower(*word));
                target = found == screens_.end() ? nullptr : found->second;
            } else if (IEquals(*word, "currentscreen")) {
                target = current;
            } else if (auto found = screens_.find(ToLower(*word)); found != screens_.end()) {
                target = found->second;
            }
            if (target) Deliver(*target, m.From(2), trip);
        } else if (Any(m, {"subtoydone", "subtoystart", "subgamedone"}) != Holds::No) {
        } else if (is("subgame")) {
            if (!word || IEquals(*word, "won") || IEquals(*word, "lost")) return;
            auto screen = game_.catalogue.find(ToLower(*word));
            if (screen == game_.catalogue.end())
                Report(trip, Says(trip, "subgame_" + *word) + " names the screen '" + *word +
                                 "', which is not in the catalogue");
            else if (KindOfType(screen->second) != Kind::Subgame)
                Report(trip, Says(trip, "subgame_" + *word) + " names the screen '" + *word +
                                 "', which is not a subgame screen (its type word is '" + screen->second +
                                 "', not 'subgame')");
        } else if (Any(m, {"resetalltools", "resettools", "buynow", "screenprevious"}) != Holds::No) {
        } else if (is("cs")) {
            // Screen names are checked where they are written.
        } else if (is("removeobj")) {
            if (!word || IContains(*word, "currenttool") || trip.named) return;
            Report(trip, Says(trip, "removeobj_" + *word) +
                             " names no object: nothing on its way up has a child '" + *word + "'");
        } else if (is("toobj")) {
            if (fromCurrent)
                Plain(*current, m, trip);
            else if (current)
                Deliver(*current, m, trip);
        } else if (is("mouseclick") || is("mousemove") || is("playmusic") || is("stopmusic") ||
                   is("playfloordone") || is("resetgame") || is("exitondemand") || is("endexitondemand") ||
                   is("exitgame")) {
        } else if (is("hideobj")) {
            if (!word || trip.named) return;
            if (current && !fromCurrent) return Deliver(*current, m, trip);
            // From the screen shown it ends here; from the tool bar or the cursor layer it goes to a screen
            // not known here, which must at least be one that has such an object.
            if (!current && AnyScreenHolds(*word)) return;
            Report(trip, Says(trip, "hideobj_" + *word) +
                             " names no object: nothing on its way up has a child '" + *word + "'");
        } else if (IContains(verb, "hidetype") || IContains(verb, "turnofftype") ||
                   IContains(verb, "turnontype")) {
            // Handed up by every object on the way; the game has nothing more to do with it.
        } else {
            Report(trip, "'" + trip.sent + "' reaches the game, which has no verb '" + verb +
                             "': the message does nothing");
        }
    }

    bool AnyScreenHolds(const std::string& name) const {
        if (!game_.wholeGame || IsGlobal(name)) return true;
        for (const auto& [key, screen] : screens_)
            if (!overlays_.count(screen) && MayHoldNamed(*screen, name)) return true;
        return false;
    }

    const GameModel& game_;
    std::deque<Place> places_;
    std::vector<const Place*> built_;
    std::map<std::string, const Place*> screens_; // by lower-case name
    std::set<const Place*> overlays_;             // the tool bar and the cursor layer
    std::set<std::string> adopted_, placedGlobals_;
    std::set<std::string> reported_;
    std::vector<RouteProblem> problems_;
};

} // namespace

std::vector<RouteProblem> FollowMessages(const GameModel& game) { return Router(game).Run(); }

} // namespace cb::checker

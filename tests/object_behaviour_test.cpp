// Object behaviour: states, animation on virtual timers, run states, user actions, script statements and
// the generic message handler.
#include "game_fixture.h"
#include "objects/factory.h"
#include "objects/globals.h"
#include "objects/kinds.h"
#include "script/scriptstate.h"
#include "platform/headless/audio_headless.h"
#include "sound/dshowobj.h"
#include "sound/soundstate.h"
#include "sound_fixtures.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

using Lines = std::vector<std::string>;

// Catches what reaches the top of a tree.
class RecordingTop : public MessageTarget {
public:
    // Records every message that climbs out of an object tree, in order of arrival.
    void HandleMessage(const std::string &message, GameObject *) override { received.push_back(message); }
    bool IsGameLogicLayer() const override { return true; }
    Lines received;
};

// One state entry: name, sound, animation, script and two blank fields; the sound defaults to
// "nothing" and the script to "main".
Lines State(const std::string &name, const std::string &anim, const std::string &script = "main",
            const std::string &sound = "nothing") {
    return {name, sound, anim, script, "", ""};
}
// One frame's nine fields; x and y take movement codes such as "stable", or "stable+3", which
// moves the object 3 pixels each time the frame is shown.
Lines Frame(const std::string &name, const std::string &x, const std::string &y = "stable") {
    return {name, "nothing", x, y, "0", "0", "10", "10", ""};
}
// An animation block: name, step interval in milliseconds, loop or once, a "nothing" field, the
// frame tracks, then "statedone" to close it.
Lines Anim(const std::string &name, int interval, bool loop, const Lines &tracks) {
    Lines lines = {name, std::to_string(interval), loop ? "loop" : "once", "nothing"};
    lines.insert(lines.end(), tracks.begin(), tracks.end());
    lines.push_back("statedone");
    return lines;
}
// Appends every part in order with a fold over the comma operator; any container with begin and
// end works.
template <typename... Parts> Lines Cat(const Parts &...parts) {
    Lines all;
    (all.insert(all.end(), parts.begin(), parts.end()), ...);
    return all;
}
// Ends every line, the last one too, with CRLF.
std::string Joined(const Lines &lines) {
    std::string text;
    for (const auto &l : lines)
        text += l + "\r\n";
    return text;
}

// The parts of one object definition that Make writes to files; the type defaults to button and an
// empty script becomes one that changes to default.
struct ObjectSpec {
    std::string name;
    std::string type = "button";
    Lines states;
    Lines anims;
    Lines frames;
    Lines script;
    std::string preferences;
};

class Behaviour : public ::testing::Test {
protected:
    // Writes the file chain under \Info\NAME\: object.txt names data.txt, which names the state,
    // animation and script lists, and anim.txt names the picture and frames.txt before its blocks;
    // then loads the object with top as the target that unhandled messages climb to.
    GameObjectPtr Make(const ObjectSpec &spec) {
        std::string dir = "\\Info\\" + spec.name + "\\";
        game.Raw(dir + "object.txt", Joined({spec.type, spec.name, "0", "0", "0", "0",
                                             "<CurrentDirectory>\\data.txt", "nothing", spec.preferences}));
        game.Raw(dir + "data.txt", Joined({"<CurrentDirectory>\\states.txt", "<CurrentDirectory>\\anim.txt",
                                           "nothing", "<CurrentDirectory>\\scripts.txt", ""}));
        game.Raw(dir + "states.txt", Joined(spec.states));
        game.Raw(
            dir + "anim.txt",
            Joined(Cat(Lines{"<CurrentDirectory>\\pic.bmp", "<CurrentDirectory>\\frames.txt"}, spec.anims)));
        game.Raw(dir + "frames.txt", Joined(spec.frames));
        game.Raw(dir + "scripts.txt", Joined({"main", "<CurrentDirectory>\\main.txt", ""}));
        game.Raw(dir + "main.txt",
                 Joined(spec.script.empty() ? Lines{"begin", "change default", "end"} : spec.script));
        auto object = CreateGameObject(game.Full(dir + "object.txt"), 0, top);
        EXPECT_TRUE(object);
        return object;
    }

    // The names of the frames now shown, joined by commas, so a test compares one string.
    static std::string Shown(const GameObject &o) {
        std::string names;
        for (const auto &f : o.CurrentFrames())
            names += (names.empty() ? "" : ",") + f->Name;
        return names;
    }

    // A door resting on one frame that can swing once through three frames at 100 ms.
    GameObjectPtr Door(const std::string &name = "door", const std::string &type = "button") {
        ObjectSpec door;
        door.name = name;
        door.type = type;
        // better2-owww is the hurt state the patient test runs; gone runs the terminate animation.
        door.states = Cat(State("default", "idle"), State("swing", "swing"), State("open", "rest"),
                          State("wave", "wave"), State("better2-owww", "swing"), State("gone", "terminate"));
        // Only rest and wave loop; swing shows d1, d2 and d3 once at 100 ms a step, so it ends 200
        // ms after it starts.
        door.anims = Cat(Anim("idle", 100, false, {"d0"}), Anim("swing", 100, false, {"d1 d2 d3"}),
                         Anim("rest", 100, true, {"d0 d1"}), Anim("wave", 50, true, {"d1 d2"}));
        door.frames =
            Cat(Frame("d0", "stable"), Frame("d1", "stable"), Frame("d2", "stable"), Frame("d3", "stable"));
        return Make(door);
    }

    tests::GameFixture game;
    std::shared_ptr<RecordingTop> top = std::make_shared<RecordingTop>();
};

// The swing starts on d1 without waiting, is still there at 99 ms and moves to d2 at exactly 100
// ms.
TEST_F(Behaviour, OneShotAnimationStepsOnItsTimerAndReturns) {
    auto door = Door();
    door->TurnOn();
    EXPECT_EQ(Shown(*door), "d0");
    door->HandleMessage("runstate_swing", nullptr);
    EXPECT_EQ(Shown(*door), "d1"); // the first frame at once
    EXPECT_NE(door->TimerID, 0);
    EXPECT_TRUE(AnimationTimers().count(door->TimerID));
    game.platform.timers.Advance(99);
    EXPECT_EQ(Shown(*door), "d1");
    game.platform.timers.Advance(1);
    EXPECT_EQ(Shown(*door), "d2");
    int32_t timer = door->TimerID;
    game.platform.timers.Advance(100);
    // The step at 200 ms shows the last frame, ends the state and returns to the state before it.
    EXPECT_EQ(door->CurrentState(), "default");
    EXPECT_EQ(Shown(*door), "d0");
    EXPECT_FALSE(AnimationTimers().count(timer));
    // Back on its single-frame idle animation, the door leaves no timer running.
    EXPECT_EQ(game.platform.timers.RunningCount(), 0u);
}

// Wave loops and never ends by itself; the swing started over it ends after its frames, and the
// door returns to open, where it stood before the first run state, not to wave.
TEST_F(Behaviour, TwoRunStatesReturnToTheStateBeforeTheFirst) {
    auto door = Door();
    door->TurnOn();
    door->ProcessState("open");
    door->HandleMessage("runstate_wave", nullptr);
    door->HandleMessage("runstate_swing", nullptr);
    game.platform.timers.Advance(300);
    EXPECT_EQ(door->CurrentState(), "open");
}

// A runstate to the state already current records no return point, but an object of the doctor
// type records the current state anyway.
TEST_F(Behaviour, RunStateToTheCurrentStateDoesNothingButForTheDoctor) {
    auto door = Door();
    door->TurnOn();
    door->ProcessState("wave");
    door->HandleMessage("runstate_wave", nullptr);
    EXPECT_TRUE(door->ReturnStates().empty());

    auto doctor = Door("doctor", "doctor");
    doctor->TurnOn();
    doctor->ProcessState("wave");
    doctor->HandleMessage("runstate_wave", nullptr);
    EXPECT_EQ(doctor->ReturnStates(), Lines{"wave"});
}

// TurnOff ends the pending swing at once, restores open and clears both the return stack and the
// timer; the 500 ms that pass while off change nothing, and TurnOn restarts open's rest animation
// from d0.
TEST_F(Behaviour, TurnOffUnwindsAPendingRunStateAndTurnOnRestarts) {
    auto door = Door();
    door->TurnOn();
    door->ProcessState("open");
    door->HandleMessage("runstate_swing", nullptr);
    door->TurnOff();
    EXPECT_EQ(door->CurrentState(), "open");
    EXPECT_TRUE(door->ReturnStates().empty());
    EXPECT_EQ(door->TimerID, 0);
    game.platform.timers.Advance(500);
    door->TurnOn();
    EXPECT_EQ(door->CurrAnimationState(), "rest");
    EXPECT_EQ(Shown(*door), "d0"); // from its first frame again
}

// A terminate animation stops the timer but keeps the name wave, so asking for wave again counts
// as the running animation and does not restart it.
TEST_F(Behaviour, TerminateKeepsTheOldAnimationName) {
    auto door = Door();
    door->TurnOn();
    door->ProcessState("wave");
    game.platform.timers.Advance(50);
    door->ProcessState("gone");
    EXPECT_EQ(door->TimerID, 0);
    EXPECT_EQ(door->CurrAnimationState(), "wave");
    door->ProcessState("wave");
    EXPECT_EQ(door->TimerID, 0); // same name: not restarted
    door->ProcessState("open");
    EXPECT_NE(door->TimerID, 0); // another animation starts
}

// Each showing of w1 adds 3 to x: at turn-on (x 3), not at 10 ms when w2 shows, then again at 20
// ms (x 6).
TEST_F(Behaviour, NegativeCodesMoveTheObjectAtEveryStep) {
    ObjectSpec walker;
    walker.name = "walker";
    walker.states = State("default", "walk");
    walker.anims = Anim("walk", 10, true, {"w1 w2"});
    walker.frames = Cat(Frame("w1", "stable+3"), Frame("w2", "stable"));
    auto object = Make(walker);
    object->TurnOn();
    EXPECT_EQ(object->xpos, 3);
    game.platform.timers.Advance(10); // w2: stays
    EXPECT_EQ(object->xpos, 3);
    game.platform.timers.Advance(10); // w1 again: 3 more
    EXPECT_EQ(object->xpos, 6);
}

// The difficulty name is compared without case. On easy the hurt patient asks the doctor to try
// again and returns to open; on any other level it sends startover, tells the invention type to
// change to default, and ends in default itself.
TEST_F(Behaviour, PatientThatGetsHurtStartsOverUnlessTheGameIsEasy) {
    for (const char *level : {"Hard", "normal", "EASY"}) {
        DifficultyLevel = level;
        auto patient = Door("critter", "patient");
        patient->TurnOn();
        patient->ProcessState("open");
        top->received.clear();
        patient->HandleMessage("runstate_better2-owww", nullptr);
        game.platform.timers.Advance(300);
        if (IEquals(level, "easy")) {
            EXPECT_EQ(top->received, Lines{"toobj_doctor_runstate_tryagain"}) << level;
            EXPECT_EQ(patient->CurrentState(), "open") << level;
        } else {
            EXPECT_EQ(top->received,
                      (Lines{"toobj_doctor_runstate_startover", "totype_invention_changestate_default"}))
                << level;
            EXPECT_EQ(patient->CurrentState(), "default") << level;
        }
        // Turned off so its timers stop before the next level makes a new patient.
        patient->TurnOff();
    }
    // DifficultyLevel is global, so it is set back for the tests that follow.
    DifficultyLevel = "Normal";
}

// IncrementStateName turns default into better1 and betterN into betterN+1, past one digit too,
// and leaves other names alone; the root state drops a trailing highlight, with or without a dash.
TEST_F(Behaviour, StateNameHelpers) {
    EXPECT_EQ(GameObject::IncrementStateName("default"), "better1");
    EXPECT_EQ(GameObject::IncrementStateName("better9"), "better10");
    EXPECT_EQ(GameObject::IncrementStateName("sleeping"), "sleeping");
    ObjectSpec lid;
    lid.name = "lid";
    lid.states =
        Cat(State("default", "nothing"), State("lid-highlight", "nothing"), State("lidhighlight", "nothing"));
    auto object = Make(lid);
    for (const char *state : {"lid-highlight", "lidhighlight"}) {
        object->ProcessState(state);
        EXPECT_EQ(object->GetCurrentRootState(), "lid");
    }
}

// "*not" matches any action ending in not, the form an object gets when the click misses it.
TEST_F(Behaviour, UserActionsReachVisibleChildrenInTheirOwnSpace) {
    // Each object records the action its script saw in its state name via "change".
    Lines script = {
        "begin", "if action = *not", "change missed", "elseif action = handmouseclick", "change hit", "endif",
        "end"};
    ObjectSpec spec;
    spec.states = Cat(State("default", "nothing"), State("missed", "nothing"), State("hit", "nothing"));
    spec.script = script;
    spec.name = "outer";
    auto outer = Make(spec);
    spec.name = "inner";
    auto inner = Make(spec);
    spec.name = "hidden";
    spec.preferences = "visible_off";
    auto hidden = Make(spec);
    outer->AddChildObject(inner);
    outer->AddChildObject(hidden);
    outer->ApplyPreferences("visible_off", *hidden);

    // (-1, -1) is the anywhere form: the parent and its visible child both take it as a hit.
    outer->UpdateGameObject(-1, -1, "handmouseclick");
    EXPECT_EQ(outer->CurrActionState(), "handmouseclick");
    EXPECT_EQ(outer->CurrentState(), "hit");
    EXPECT_EQ(inner->CurrentState(), "hit");
    EXPECT_EQ(hidden->CurrentState(), "default"); // invisible children are not visited

    // Sent straight to the invisible object, the click comes back with not appended, so its script
    // sees a miss.
    hidden->UpdateGameObject(-1, -1, "handmouseclick");
    EXPECT_EQ(hidden->CurrActionState(), "handmouseclicknot");
    EXPECT_EQ(hidden->CurrentState(), "missed");

    // From a parent at (10, 0) the child sees (-11, -1): no longer the "anywhere" form.
    outer->xpos = 10;
    inner->ProcessState("default");
    outer->UpdateGameObject(-1, -1, "handmouseclick");
    EXPECT_EQ(inner->CurrActionState(), "handmouseclicknot");
}

// Placeholders in mtp lines are filled from the object's current state, name and type; after
// <rootobjectname> the rest of the line stays as written. "*mouseclick" matches handmouseclick,
// and <incrementstate> names the next better state.
TEST_F(Behaviour, ScriptStatementsAndPlaceholders) {
    ObjectSpec spec;
    spec.name = "critter";
    spec.type = "patient";
    spec.states = Cat(State("default", "nothing"), State("better1", "nothing"), State("better9", "nothing"),
                      State("better10", "nothing"), State("lab", "nothing"));
    spec.script = {"begin",
                   "if action = *mouseclick",
                   "mtp cs_<currentstate>",
                   "mtp hi_<objectname>_<objecttype>",
                   "mtp <rootobjectname>_<objectname>",
                   "change <incrementstate>",
                   "else",
                   "mtp byname",
                   "endif",
                   "end"};
    auto critter = Make(spec);
    critter->ProcessState("lab");
    critter->HandleMessage("useraction_handmouseclick", nullptr);
    // The mtp messages go unhandled to the critter's parent, top, in the order sent.
    EXPECT_EQ(top->received, (Lines{"cs_lab", "hi_critter_patient", "critter_<objectname>"}));
    EXPECT_EQ(critter->CurrentState(), "lab"); // "lab" is not a "better" state

    critter->ProcessState("better9");
    critter->HandleMessage("useraction_handmouseclick", nullptr);
    EXPECT_EQ(critter->CurrentState(), "better10");

    top->received.clear();
    critter->HandleMessage("runscript_main", nullptr); // by name: the action is "nothing"
    EXPECT_EQ(top->received, Lines{"byname"});

    critter->ProcessState("default");
    // The incrementstate message steps the state the way the placeholder does, without a script.
    critter->HandleMessage("incrementstate", nullptr);
    EXPECT_EQ(critter->CurrentState(), "better1");
}

// The sing state loops its bounce animation but plays its sound once, and the state ends only
// after that sound is done.
TEST_F(Behaviour, LoopingStateEndsWhenItsOneShotSoundHasPlayedThrough) {
    platform::HeadlessAudio audio;
    ObjectSpec singer;
    singer.name = "singer";
    singer.states = Cat(State("default", "rest"), State("sing", "bounce", "main", "beep"));
    singer.anims = Cat(Anim("rest", 100, false, {"s1"}), Anim("bounce", 50, true, {"s1 s2"}));
    singer.frames = Cat(Frame("s1", "stable"), Frame("s2", "stable"));
    auto object = Make(singer);
    // A 0.3 s mono tone at 22050 Hz, written where sounds.txt points.
    tests::WriteWav(game.dir.path() + "/Info/singer/beep.snd", tests::Tone(0.3, 22050, 1), 22050, 1);
    game.Raw("\\Info\\singer\\sounds.txt", "beep\r\n<CurrentDirectory>\\beep.snd\r\nonce\r\n\r\n");
    // Make writes no sound list, so data.txt is rewritten to name sounds.txt and the object is
    // loaded again.
    game.Raw("\\Info\\singer\\data.txt", "<CurrentDirectory>\\states.txt\r\n<CurrentDirectory>\\anim.txt\r\n"
                                          "<CurrentDirectory>\\sounds.txt\r\n<CurrentDirectory>\\scripts.txt\r\n\r\n");
    object = CreateGameObject(game.Full("\\Info\\singer\\object.txt"), 0, top);
    ASSERT_TRUE(object);
    object->TurnOn();
    object->HandleMessage("runstate_sing", nullptr);
    game.platform.timers.Advance(250);
    EXPECT_EQ(object->CurrentState(), "sing"); // the loop goes on while the sound plays
    // By 400 ms the 0.3 s sound has finished and the state has returned to default.
    game.platform.timers.Advance(150);
    EXPECT_EQ(object->CurrentState(), "default");
    // Turned off while the headless audio still exists.
    object->TurnOff();
}

// The bubble's script asks its parent to remove the bubble, then goes on: the change and the last
// mtp still run on the removed object.
TEST_F(Behaviour, ScriptThatRemovesItsOwnObjectFinishesSafely) {
    ObjectSpec spec;
    spec.name = "holder";
    spec.states = State("default", "nothing");
    auto holder = Make(spec);
    spec.name = "bubble";
    spec.states = Cat(State("default", "nothing"), State("popped", "nothing"));
    spec.script = {"begin", "mtp removeobj_<objectname>", "change popped", "mtp gone", "end"};
    auto bubble = Make(spec);
    holder->AddChildObject(bubble);
    holder->TurnOn();
    bubble.reset(); // only the holder keeps it now
    (*holder->Children().Find("bubble"))->HandleMessage("useraction_handmouseclick", nullptr);
    EXPECT_FALSE(holder->Children().Contains("bubble"));
    EXPECT_EQ(top->received, Lines{"gone"}); // the script ran to its end on the removed object
}

// A script whose message starts itself again (an author's slip) runs a bounded number of times, one inside
// another, and the click returns.
TEST_F(Behaviour, ScriptsThatStartEachOtherStopAtTheNestingLimit) {
    ObjectSpec spec;
    spec.name = "room";
    spec.states = State("default", "nothing");
    auto room = Make(spec);
    spec.name = "echo";
    spec.script = {"begin", "mtp ping", "mtp toobj_echo_useraction_handmouseclick", "end"};
    auto echo = Make(spec);
    room->AddChildObject(echo);
    room->TurnOn();
    // One click gives exactly kMaxNestedRuns pings, one for each nested run.
    const Lines pings(ScriptState::kMaxNestedRuns, "ping");
    echo->HandleMessage("useraction_handmouseclick", nullptr);
    EXPECT_EQ(top->received, pings);
    // The limit counts runs under way, not runs so far: the next click runs as many again.
    top->received.clear();
    echo->HandleMessage("useraction_handmouseclick", nullptr);
    EXPECT_EQ(top->received, pings);

    // Two messages back to itself would double the runs at every level (two to the 32nd): one click runs at
    // most the per-action budget.
    spec.name = "twice";
    spec.script = {"begin", "mtp ping", "mtp toobj_twice_useraction_handmouseclick",
                   "mtp toobj_twice_useraction_handmouseclick", "end"};
    auto twice = Make(spec);
    room->AddChildObject(twice);
    room->TurnOn(); // the room becomes its parent
    top->received.clear();
    twice->HandleMessage("useraction_handmouseclick", nullptr);
    // Each run sends itself two new clicks, so the count is bounded by the per-action budget: top
    // receives exactly kMaxRunsPerAction messages.
    EXPECT_EQ(top->received.size(), static_cast<size_t>(ScriptState::kMaxRunsPerAction));
}

// Builds screen > room > {door, bell} plus a doctor kept among the global objects, with the
// screen's parent set to top so unhandled messages end there.
class MessageRouting : public Behaviour {
protected:
    void SetUp() override {
        ObjectSpec spec;
        spec.states =
            Cat(State("default", "nothing"), State("open", "nothing"), State("startover", "nothing"));
        for (const char *name : {"screen", "room", "door", "bell"}) {
            spec.name = name;
            objects[name] = Make(spec);
        }
        spec.name = "doctor";
        spec.type = "doctor";
        objects["doctor"] = Make(spec);
        // Registered globally so toobj_doctor sent to the screen finds it, though it sits in no
        // tree.
        Globals->GlobalObjects.Add("doctor", objects["doctor"]);
        objects["screen"]->AddChildObject(objects["room"]);
        objects["room"]->AddChildObject(objects["door"]);
        objects["room"]->AddChildObject(objects["bell"]);
        objects["bell"]->ObjectType = "ringer";
        objects["screen"]->TurnOn(); // sets the parents down the tree
        // Set after TurnOn, because TurnOn assigns parents only below the screen.
        objects["screen"]->SetParent(top);
    }
    std::map<std::string, GameObjectPtr> objects;
};

TEST_F(MessageRouting, DownByNameAndTypeAndUpWhenUnhandled) {
    auto &screen = *objects["screen"];
    // toobj prefixes nest: each hop hands the rest of the message to the child it names.
    screen.HandleMessage("toobj_room_toobj_door_changestate_open", nullptr);
    EXPECT_EQ(objects["door"]->CurrentState(), "open");

    screen.HandleMessage("toobj_doctor_runstate_startover", nullptr);
    EXPECT_EQ(objects["doctor"]->CurrentState(), "startover");

    objects["room"]->HandleMessage("hidetype_ringer", nullptr);
    EXPECT_FALSE(objects["bell"]->Visible);
    objects["room"]->HandleMessage("showobj__bell", nullptr); // two underscores act as one
    EXPECT_TRUE(objects["bell"]->Visible);
    EXPECT_EQ(top->received, Lines{"hidetype_ringer"}); // passed up through the screen

    top->received.clear();
    // Of these, hideobj for an unknown name, cs and the unknown verb climb to top; showobj for an
    // unknown name and specialeffect stop in the room.
    objects["room"]->HandleMessage("showobj_nobody", nullptr);
    objects["room"]->HandleMessage("hideobj_nobody", nullptr);
    objects["room"]->HandleMessage("cs_lab", nullptr);
    objects["room"]->HandleMessage("specialeffect_x", nullptr);
    objects["room"]->HandleMessage("whatever_x", nullptr);
    EXPECT_EQ(top->received, (Lines{"hideobj_nobody", "cs_lab", "whatever_x"}));
}

TEST_F(MessageRouting, TypeSwitchesGlobalObjectsAndStateVerbs) {
    auto& room = *objects["room"];
    // turnofftype and turnontype switch both Visible and ObjectOn of the ringer, and each is still
    // passed up.
    room.HandleMessage("turnofftype_ringer", nullptr);
    EXPECT_FALSE(objects["bell"]->Visible);
    EXPECT_FALSE(objects["bell"]->ObjectOn);
    room.HandleMessage("turnontype_ringer", nullptr);
    EXPECT_TRUE(objects["bell"]->Visible);
    EXPECT_TRUE(objects["bell"]->ObjectOn);
    EXPECT_EQ(top->received, (Lines{"turnofftype_ringer", "turnontype_ringer"})); // both passed up

    // addglobalobj puts the global doctor into the room's children and turns it on with the room.
    room.HandleMessage("addglobalobj_doctor", nullptr);
    EXPECT_TRUE(room.Children().Contains("doctor"));
    EXPECT_TRUE(objects["doctor"]->ObjectOn); // added to a room that is on

    room.HandleMessage("processstate_open", nullptr);
    EXPECT_EQ(room.CurrentState(), "open");
    room.HandleMessage("changestate_default", nullptr);
    EXPECT_EQ(room.CurrentState(), "default");

    // "rundoctorstate" asks the doctor to run the state named by this object's state and name.
    objects["door"]->HandleMessage("rundoctorstate", nullptr);
    // The doctor got "runstate_defaultdoor": it remembers where to come back to, though it has no such state.
    EXPECT_EQ(objects["doctor"]->ReturnStates(), Lines{"default"});
    top->received.clear();
    // getcoords is handled here and passed on to nobody.
    objects["door"]->HandleMessage("getcoords", nullptr);
    EXPECT_TRUE(top->received.empty());
}

// The door has no child named room, so the request climbs until the screen, which holds it,
// removes it and turns it off; nothing reaches top.
TEST_F(MessageRouting, RemoveObjClimbsUntilSomethingIsRemoved) {
    objects["door"]->HandleMessage("removeobj_room", nullptr);
    EXPECT_FALSE(objects["screen"]->Children().Contains("room"));
    EXPECT_TRUE(top->received.empty());
    EXPECT_FALSE(objects["room"]->ObjectOn);
}

// As script statements, hidetype leaves the bell hidden while showtype reaches the handler and
// shows it; neither reaches top.
TEST_F(MessageRouting, ShowtypeStatementGoesToTheHandlerButHidetypeIsIgnored) {
    auto &room = *objects["room"];
    objects["bell"]->Visible = false;
    room.Interpret("hidetype_ringer");
    EXPECT_FALSE(objects["bell"]->Visible);
    room.Interpret("showtype_ringer");
    EXPECT_TRUE(objects["bell"]->Visible);
    EXPECT_TRUE(top->received.empty());
}

// goodjob moves to one of greatjob1 to greatjob3 at random; 60 tries make it all but certain each
// one is seen, and default never stays.
TEST_F(MessageRouting, GoodJobRunsOneOfThreeCheers) {
    ObjectSpec spec;
    spec.name = "cheer";
    spec.states = Cat(State("default", "nothing"), State("greatjob1", "nothing"),
                      State("greatjob2", "nothing"), State("greatjob3", "nothing"));
    auto cheer = Make(spec);
    std::map<std::string, int> seen;
    for (int i = 0; i < 60; ++i) {
        cheer->ProcessState("default");
        cheer->HandleMessage("goodjob", nullptr);
        seen[cheer->CurrentState()]++;
        cheer->TurnOff();
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.count("default"), 0u);
}

// Records the messages it is handed.
class RecordingObject : public GameObject {
public:
    void HandleMessage(const std::string &message, GameObject *) override { received.push_back(message); }
    Lines received;
};

// The score message goes down through the menu to its scoring child, while the result message
// climbs to top.
TEST_F(MessageRouting, SubgameRelaysResultsAndScoresThroughItsMenu) {
    auto subgame = std::make_shared<SubgameObject>();
    auto menu = std::make_shared<MenuObject>();
    menu->ObjectName = "scores";
    menu->ObjectType = "menu";
    auto scoring = std::make_shared<RecordingObject>();
    scoring->ObjectName = "tally";
    scoring->ObjectType = "scoring";
    // A menu takes no children of its own accord; its score board is put in place directly.
    KeyedCollection<GameObjectPtr> boards;
    boards.Add("tally", scoring);
    menu->SetChildren(boards);
    subgame->AddChildObject(menu);
    subgame->SetParent(top);

    subgame->HandleMessage("scorevalue_10", nullptr);
    EXPECT_EQ(scoring->received, Lines{"scorevalue_10"});
    subgame->HandleMessage("subgame_won", nullptr);
    EXPECT_EQ(top->received, Lines{"subgame_won"});
}

} // namespace
} // namespace cb

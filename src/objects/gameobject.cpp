// The shared behaviour of every game object: children, states and animation, user actions, hit testing,
// script statements and the generic message handler.
#include "objects/gameobject.h"

#include "objects/globals.h"
#include "objects/puzzlepiece.h"
#include "platform/services.h"
#include "script/scriptstate.h"
#include "sound/dshowobj.h"
#include "sound/soundstate.h"
#include "text/convert.h"
#include "text/eventlog.h"
#include "text/strings.h"

#include <map>
#include <unordered_set>

namespace cb {

// Manages a game object's life from the outside in. Children are added and removed with cycle
// checks, and turning an object on or off cascades through them. Named states pick a sound and an
// animation: ProcessState calls SwitchSound and StartAnimationState, and the animation timer then
// drives UpdateAnimationState until the state ends and ReturnToPreviousState goes back. The timer
// registry maps each running timer's id to a weak pointer to its object; StartAnimationState adds
// entries and KillAnimationTimer removes them. User actions become region-prefixed action texts
// for state scripts. Script statements and underscore-separated messages go to verbs, and any verb
// not handled here is passed up to the parent.
std::map<int32_t, std::weak_ptr<GameObject>>& AnimationTimers() {
    static std::map<int32_t, std::weak_ptr<GameObject>> timers;
    return timers;
}

namespace {

// The animation timer's callback: find the object first, then step it, since the step may start and stop
// timers and so change the registry.
void AnimationTimerProc(int32_t timerId) {
    auto& timers = AnimationTimers();
    auto it = timers.find(timerId);
    if (it == timers.end()) return;
    // The weak pointer fails to lock once the object is being destroyed, so a tick that arrives
    // then does nothing.
    GameObjectPtr object = it->second.lock();
    if (object) object->UpdateAnimationState();
}

// Saturates instead of wrapping: 40000 gives 32767 and -40000 gives -32768.
int16_t Clamp16(int32_t value) {
    return static_cast<int16_t>(value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value);
}

} // namespace

GameObject::GameObject() = default;

GameObject::~GameObject() {
    // An object dropped without being turned off must not leave its timer ticking for nobody.
    KillAnimationTimer();
}

// A parent that is gone, or that is the game-logic layer, gives null; any other parent is cast to
// GameObject.
GameObject* GameObject::ParentObject() const {
    auto parent = m_parent.lock();
    return parent && !parent->IsGameLogicLayer() ? static_cast<GameObject*>(parent.get()) : nullptr;
}

// ---- children ----

namespace {
// Whether target is object or lies somewhere below it. Global objects are shared, so the children form a
// graph; seen keeps the search finite.
bool Reaches(const GameObject& object, const GameObject* target, std::unordered_set<const GameObject*>& seen) {
    if (&object == target) return true;
    // A second visit to a shared object stops there, because insert reports it was already in the
    // set.
    if (!seen.insert(&object).second) return false;
    for (const auto& child : object.Children())
        if (child.value && Reaches(*child.value, target, seen)) return true;
    return false;
}
} // namespace

void GameObject::AddChildObject(const GameObjectPtr& newObject) {
    // Children are keyed by name, so a second child with an existing name is dropped without a
    // word.
    if (!newObject || m_children.Contains(newObject->ObjectName)) return;
    // An object inside itself would be turned on, drawn and saved without end.
    std::unordered_set<const GameObject*> seen;
    if (Reaches(*newObject, this, seen)) {
        LogEvent("Object " + newObject->ObjectName + " cannot be added inside " + ObjectName + ", which it holds",
                 kError);
        return;
    }
    m_children.Add(newObject->ObjectName, newObject);
    // A child added to an object that is off stays off until the object itself is turned on.
    if (ObjectOn) newObject->TurnOn();
}

void GameObject::RemoveChild(const std::string& name) {
    GameObjectPtr* child = m_children.Find(name);
    if (!child) return;
    // The local copy keeps the child alive through TurnOff, even though Remove then drops the
    // collection's reference.
    GameObjectPtr keep = *child;
    keep->TurnOff();
    m_children.Remove(name);
}

void GameObject::Release(bool finalRelease) {
    // Global objects survive ordinary releases and are cleared only by a final one. Children get
    // false, so a shared global child keeps its contents even though it leaves this object.
    if (IsGlobalObject(ObjectName) && !finalRelease) return;
    for (const GameObjectPtr& child : m_children.Values()) child->Release(false);
    m_ptrPictureDD.reset();
    PictureHandle = 0;
    m_ptrCurrObjState.reset();
    m_colAnimationStates.Clear();
    m_colObjStates.Clear();
    m_colSoundStates.Clear();
    m_colScriptStates.Clear();
    m_colAnimationFrames.Clear();
    m_colRegionLists.Clear();
    m_children.Clear();
    m_colCurrentFrames.clear();
    m_colReturnStates.clear();
    m_parent.reset();
    m_ptrSoundPlayer.reset();
}

// ---- look-ups ----

const ObjState* GameObject::QueryObjState(const std::string& state) const { return m_colObjStates.Find(state); }

std::shared_ptr<SoundState> GameObject::QuerySoundState(const std::string& state) const {
    const auto* found = m_colSoundStates.Find(state);
    return found ? *found : nullptr;
}

AnimationState* GameObject::QueryAnimationState(const std::string& state) { return m_colAnimationStates.Find(state); }

std::shared_ptr<AnimationFrame> GameObject::QueryFrameState(const std::string& state) const {
    const auto* found = m_colAnimationFrames.Find(state);
    return found ? *found : nullptr;
}

std::string GameObject::GetRootObjectName() const {
    // Removes the words tool, cursor and object from the name in that order, so "scalpelcursor"
    // gives "scalpel".
    return SF_remove(SF_remove(SF_remove(ObjectName, "tool"), "cursor"), "object");
}

void GameObject::SetPuzzlePieceInfo(const PuzzlePieceMemento& val) {
    // The memento is created on first use and then filled from val.
    if (!m_ptrPuzzlePiece) m_ptrPuzzlePiece = std::make_shared<PuzzlePieceMemento>();
    m_ptrPuzzlePiece->AssignFrom(val);
}

// ---- states and animation ----

std::string GameObject::CurrentState() const { return m_ptrCurrObjState ? m_ptrCurrObjState->Name : std::string(); }

// An unknown state changes nothing. The result is "nothing" whether or not the state was found.
std::string GameObject::ProcessState(const std::string& state) {
    const ObjState* found = m_colObjStates.Find(state);
    if (!found) return "nothing";
    if (m_ptrCurrObjState) m_strLeavingSoundState = m_ptrCurrObjState->SoundState;
    m_ptrCurrObjState = std::make_shared<ObjState>(*found);
    // Uses a copy because a one-frame animation can end at once and re-enter ProcessState through
    // ReturnToPreviousState, which replaces m_ptrCurrObjState.
    const ObjState entered = *m_ptrCurrObjState;
    if (ObjectOn) {
        // The qualified calls run the base versions even when a kind overrides them. While the
        // object is off, only the state is recorded.
        GameObject::SwitchSound(entered.SoundState);
        GameObject::StartAnimationState(entered.AnimationState);
    } else if (IEquals(ObjectName, "doctor") && !IContains(entered.SoundState, "subgame")) {
        // The doctor talks even while its screen is off: hints start before the screen turns on.
        GameObject::SwitchSound(entered.SoundState);
    }
    return "nothing";
}

void GameObject::SwitchSound(const std::string& name) {
    // "unchanged" keeps everything as it is. Otherwise the previous state's sound stops before the
    // new one starts, and "nothing" only stops it.
    if (IEquals(name, "unchanged")) return;
    if (!IsNothing(m_strLeavingSoundState))
        if (auto leaving = QuerySoundState(m_strLeavingSoundState)) leaving->StopSound();
    if (IsNothing(name)) return;
    if (auto sound = QuerySoundState(name)) sound->PlaySound();
    // The name is recorded even when the object has no such sound; UpdateAnimationState then finds
    // nothing to wait for.
    m_strLastSoundState = name;
}

void GameObject::StartAnimationState(const std::string& name) {
    // "nothing" stops the timer but keeps the animation name. A name that is already running is
    // not restarted.
    if (IEquals(name, "unchanged")) return;
    if (IsNothing(name)) {
        KillAnimationTimer();
        return;
    }
    if (IEquals(name, m_strCurrAnimationState)) return;
    KillAnimationTimer();
    if (IEquals(name, "terminate") || m_bNoPicture) return;

    AnimationState* state = m_colAnimationStates.Find(name);
    if (!state) return; // an animation the object does not have: keep showing what it shows
    m_strCurrAnimationState = name;
    state->Reset();
    // A state with fewer than two frames shows its frame once and needs no timer; TimerID 0 means
    // no timer.
    if (state->GetNumFrames() < 2) {
        TimerID = 0;
        SetCurrentFrames(state->GetCurrAnimationPos());
    } else {
        // The timer's id is known only after Start returns, so the callback reads it through a
        // shared int that is filled in afterwards.
        auto holder = std::make_shared<int32_t>(0);
        TimerID = platform::Timers().Start(state->Interval, [holder] { AnimationTimerProc(*holder); });
        *holder = TimerID;
        // The registry holds the object weakly, so a running timer does not keep it alive.
        AnimationTimers()[TimerID] = weak_from_this();
    }
    // Shows the first frame now instead of after one interval.
    GameObject::UpdateAnimationState();
}

void GameObject::UpdateAnimationState() {
    AnimationState* state = m_colAnimationStates.Find(m_strCurrAnimationState);
    if (!state) return;
    // A step may end the state and so re-enter this object through scripts; keep it alive meanwhile.
    GameObjectPtr keepAlive = weak_from_this().lock();

    // The frames are taken before the step, so the first call after Reset shows position 0 of
    // every track.
    std::vector<std::string> names = state->GetCurrAnimationPos();
    SetCurrentFrames(names);
    if (!names.empty()) {
        // Only the first track's frame sets the texture origin, position and size.
        if (auto frame = QueryFrameState(names.front())) {
            CurrentTextureXCoord = frame->textureX;
            CurrentTextureYCoord = frame->textureY;
            xpos = Clamp16(ResolvePlacement(frame->ScreenX, xpos));
            ypos = Clamp16(ResolvePlacement(frame->ScreenY, ypos));
            // When both frame-set sizes are 0, the frame's own size is used.
            bool noSet = frame->FrameSetWidth == 0 && frame->FrameSetHeight == 0;
            width = Clamp16(noSet ? frame->width : frame->FrameSetWidth);
            height = Clamp16(noSet ? frame->height : frame->FrameSetHeight);
        }
    }
    // Even when a track wraps, the frame after the wrap was already shown, because the step comes
    // after the display.
    state->UpdateAnimationPos();

    // A state also ends when its sound has stopped playing, so a looping talk animation stops once
    // its speech is over.
    bool ended = state->IsLoopDone();
    if (!ended && !m_strLastSoundState.empty()) {
        auto sound = QuerySoundState(m_strLastSoundState);
        ended = sound && !sound->IsPlaying();
    }
    if (ended) {
        // The timer is killed before going back, because going back may start another animation
        // and a new timer.
        KillAnimationTimer();
        ReturnToPreviousState();
    }
}

void GameObject::KillAnimationTimer() {
    if (TimerID == 0) return;
    // The platform timer is killed only while a timer service exists, but the registry entry and
    // the id are cleared in every case.
    if (platform::Current().timers) platform::Timers().Kill(TimerID);
    AnimationTimers().erase(TimerID);
    TimerID = 0;
}

// Takes the saved return state off the list. A patient in an "-owww" state first tells the doctor
// what happens next.
void GameObject::ReturnToPreviousState() {
    if (m_colReturnStates.empty()) return;
    std::string name = m_colReturnStates.back();
    m_colReturnStates.pop_back();
    if (IEquals(ObjectType, "patient") && IContains(CurrentState(), "-owww")) {
        // Above Easy, the patient goes to default, the doctor starts over, inventions reset, and
        // the saved state is dropped.
        if (!IEquals(DifficultyLevel, "Easy")) {
            GameObject::ProcessState("default");
            GameObject::NotifyParent("toobj_doctor_runstate_startover");
            GameObject::NotifyParent("totype_invention_changestate_default");
            return;
        }
        GameObject::NotifyParent("toobj_doctor_runstate_tryagain");
    }
    GameObject::ProcessState(name);
}

// Entering the current state again does nothing, except for the doctor, which always runs it.
void GameObject::RunState(const std::string& name) {
    if (IEquals(CurrentState(), name) && !IEquals(ObjectName, "doctor")) return;
    // Only the state before the first RunState is kept: default, then a, then b gives a list of
    // [default], so b returns straight to default.
    if (m_colReturnStates.empty()) m_colReturnStates.push_back(CurrentState());
    ProcessState(name);
}

void GameObject::TurnOn() {
    ObjectOn = true;
    // The current state is entered again now that ObjectOn is set, so its sound and animation
    // start.
    GameObject::ProcessState(CurrentState());
    GameObjectPtr self = weak_from_this().lock();
    for (const GameObjectPtr& child : m_children.Values()) {
        // Each child gets this object as its parent before it turns on, so it can send messages
        // upward at once.
        child->SetParent(self);
        child->TurnOn();
    }
}

void GameObject::TurnOff() {
    ObjectOn = false;
    KillAnimationTimer();
    if (!m_strLastSoundState.empty())
        if (auto sound = QuerySoundState(m_strLastSoundState)) sound->StopSound();
    // Clearing the name lets the next TurnOn restart the same animation instead of skipping it as
    // already running.
    m_strCurrAnimationState.clear();
    if (!m_colReturnStates.empty()) {
        // The first return state is the one that was current before any RunState. ProcessState
        // while off records it without starting its animation.
        std::string back = m_colReturnStates.front();
        m_colReturnStates.clear();
        GameObject::ProcessState(back);
    }
    for (const GameObjectPtr& child : m_children.Values()) child->TurnOff();
}

// Frame names the object does not have are skipped, so fewer frames than names can be drawn.
void GameObject::SetCurrentFrames(const std::vector<std::string>& names) {
    m_colCurrentFrames.clear();
    m_colCurrentFrames.reserve(names.size());
    for (const std::string& name : names)
        if (auto frame = QueryFrameState(name)) m_colCurrentFrames.push_back(std::move(frame));
}

std::string GameObject::GetCurrentRootState() const {
    // Drops the highlight markers, so "better2-highlight" gives "better2".
    return SF_remove(SF_remove(CurrentState(), "-highlight"), "highlight");
}

// "default" gives "better1" and "better3" gives "better4". "better" alone reads as 0 and gives
// "better1", and a name without "better" comes back unchanged.
std::string GameObject::IncrementStateName(const std::string& name) {
    if (IEquals(name, "default")) return "better1";
    if (!IContains(name, "better")) return name;
    int32_t number = ToInt32Or(SF_remove(name, "better"), 0);
    return "better" + IntToText(static_cast<int64_t>(number) + 1);
}

// ---- user actions and scripts ----

void GameObject::UpdateGameObject(int16_t x, int16_t y, const std::string& action) {
    // The scripts run below may drop this object from its parent, so a reference keeps it alive
    // until the method returns.
    GameObjectPtr keepAlive = weak_from_this().lock();
    std::string seen;
    // (-1, -1) is an action with no position. A hit adds the region's name in front, so a click on
    // region "lid" gives "lidclick", and a miss gives "clicknot".
    if (x == -1 && y == -1 && Visible)
        seen = action;
    else if (Visible && AreWeOnTheObject(x, y))
        seen = GetRegionAt(x, y) + action;
    else
        seen = action + "not";
    m_strCurrActionState = seen;
    RunStateScript(seen);
    // A hidden object passes nothing to its children. Visible children get coordinates relative to
    // this object.
    if (!Visible) return;
    for (const GameObjectPtr& child : m_children.Values())
        if (child->Visible) child->UpdateGameObject(Clamp16(x - xpos), Clamp16(y - ypos), action);
}

void GameObject::RunScript(const std::string& scriptName, const std::string& actionValue) {
    const auto* found = m_colScriptStates.Find(scriptName);
    if (!found || !*found) return;
    // The copy and keepAlive keep both the script and this object alive while the script runs.
    std::shared_ptr<ScriptState> script = *found; // the run may release this object's collections
    GameObjectPtr keepAlive = weak_from_this().lock();
    Variables variables;
    // The script sees a single variable, "action", that holds the text it was run with.
    variables.Add("action", variable{"action", "string", actionValue});
    script->Execute(variables, *this);
}

void GameObject::RunStateScript(const std::string& text) {
    if (!m_ptrCurrObjState || IsNothing(m_ptrCurrObjState->ScriptState)) return;
    RunScript(m_ptrCurrObjState->ScriptState, text);
}

void GameObject::RunNamedScript(const std::string& name) {
    if (IsNothing(name)) return;
    RunScript(name, "nothing");
}

std::string ExpandStatementArgument(std::string argument, const StatementValues& values) {
    // Only the first of the object's own names that the argument holds is replaced.
    if (IContains(argument, "<rootobjectname>")) {
        argument = SF_replace(argument, "<rootobjectname>", values.rootObjectName);
    } else if (IContains(argument, "<objectname>")) {
        argument = SF_replace(argument, "<objectname>", values.objectName);
    } else if (IContains(argument, "<parentobjectname>")) {
        if (values.parentObjectName)
            argument = SF_replace(argument, "<parentobjectname>", *values.parentObjectName);
    }
    // An optional value that was not given leaves its placeholder in the text as written.
    if (values.currActionState) argument = SF_replace(argument, "<curractionstate>", *values.currActionState);
    argument = SF_replace(argument, "<objecttype>", values.objectType);
    if (values.currentRegion) argument = SF_replace(argument, "<currentregion>", *values.currentRegion);
    // As with the names, only one of <currentstate> and <currentrootstate> is expanded.
    if (IContains(argument, "<currentstate>")) {
        if (values.currentState) argument = SF_replace(argument, "<currentstate>", *values.currentState);
    } else if (IContains(argument, "<currentrootstate>")) {
        if (values.currentRootState)
            argument = SF_replace(argument, "<currentrootstate>", *values.currentRootState);
    }
    if (values.incrementState) argument = SF_replace(argument, "<incrementstate>", *values.incrementState);
    return argument;
}

void GameObject::Interpret(const std::string& statement) {
    // Only the first word after the verb is used as the argument; any further words are dropped.
    auto words = SplitNonEmpty(statement, " ");
    if (words.empty()) return;
    const std::string& verb = words[0];
    std::string argument = words.size() > 1 ? words[1] : std::string();
    if (words.size() >= 2) {
        StatementValues values;
        // The root name is worked out only when the argument asks for it.
        if (IContains(argument, "<rootobjectname>")) values.rootObjectName = GetRootObjectName();
        values.objectName = ObjectName;
        values.objectType = ObjectType;
        if (GameObject* parent = ParentObject()) values.parentObjectName = parent->ObjectName;
        values.currActionState = m_strCurrActionState;
        values.currentRegion = m_strCurrentRegion;
        values.currentState = CurrentState();
        values.currentRootState = GetCurrentRootState();
        values.incrementState = IncrementStateName(CurrentState());
        argument = ExpandStatementArgument(std::move(argument), values);
    }

    if (IEquals(verb, "mtp")) {
        NotifyParent(argument);
    } else if (IEquals(verb, "change")) {
        ProcessState(argument);
    } else if (IEquals(verb, "runsound")) {
        // Puzzle-state sounds name their sound through a table this game never loads: they play nothing.
        if (!IContains(argument, "<puzzlestate>")) SwitchSound(argument);
    } else if (IEquals(verb, "runstate")) {
        RunState(argument);
    } else if (IContains(verb, "showtype")) {
        // The whole statement goes on unexpanded, for HandleMessage to split by underscores.
        HandleMessage(statement, nullptr);
    }
}

// ---- messages ----

void GameObject::NotifyParent(const std::string& message) {
    // A message sent by an object with no parent is lost.
    if (auto parent = m_parent.lock()) parent->HandleMessage(message, this);
}

void GameObject::NotifyChild(const std::string& message, const std::string& className) {
    for (const GameObjectPtr& child : m_children.Values())
        if (IEquals(child->ObjectType, className)) child->HandleMessage(message, this);
}

// The first branch that matches wins, and most branches test whether the verb contains a word
// rather than equals it, so a new verb must not contain an earlier verb's word.
void GameObject::HandleMessage(const std::string& message, GameObject*) {
    GameObjectPtr keepAlive = weak_from_this().lock();
    auto tokens = SplitNonEmpty(message, "_");
    if (tokens.empty()) return;
    const std::string& verb = tokens[0];
    const std::string target = tokens.size() > 1 ? tokens[1] : std::string();
    // Joins the tokens after the target, so "toobj_lid_runstate_open" passes "runstate_open" on to
    // the child lid.
    auto rest = [&tokens] {
        std::string joined;
        for (size_t i = 2; i < tokens.size(); ++i) {
            if (i > 2) joined += '_';
            joined += tokens[i];
        }
        return joined;
    };
    auto eachChild = [this](auto&& pick, auto&& act) {
        for (const GameObjectPtr& child : m_children.Values())
            if (pick(*child)) act(*child);
    };
    auto named = [&target](const GameObject& c) { return IEquals(c.ObjectName, target); };
    auto typed = [&target](const GameObject& c) { return IEquals(c.ObjectType, target); };

    if (IContains(verb, "showobj")) {
        eachChild(named, [](GameObject& c) { c.Visible = true; });
    } else if (IContains(verb, "runscript")) {
        RunNamedScript(target);
    } else if (IEquals(verb, "useraction")) {
        GameObject::UpdateGameObject(-1, -1, target);
    } else if (IContains(verb, "hidetype")) {
        eachChild(typed, [](GameObject& c) { c.Visible = false; });
        // Type hiding and turning on or off also go up to the parent, so every ancestor acts on
        // its own children of that type.
        NotifyParent(message);
    } else if (IContains(verb, "turnofftype")) {
        eachChild(typed, [](GameObject& c) {
            c.Visible = false;
            c.TurnOff();
        });
        NotifyParent(message);
    } else if (IContains(verb, "turnontype")) {
        eachChild(typed, [](GameObject& c) {
            c.Visible = true;
            c.TurnOn();
        });
        NotifyParent(message);
    } else if (IContains(verb, "hideobj")) {
        eachChild(named, [](GameObject& c) { c.Visible = false; });
        NotifyParent(message);
    } else if (IEquals(verb, "addglobalobj")) {
        if (auto global = FindGlobalObject(target)) AddChildObject(global);
    } else if (IContains(verb, "showtype")) {
        eachChild(typed, [](GameObject& c) { c.Visible = true; });
    } else if (IContains(verb, "totype")) {
        std::string forwarded = rest();
        eachChild(typed, [&](GameObject& c) { c.HandleMessage(forwarded, this); });
    } else if (IContains(verb, "toobj")) {
        std::string forwarded = rest();
        bool matched = false;
        eachChild(named, [&](GameObject& c) {
            matched = true;
            c.HandleMessage(forwarded, this);
        });
        // A doctor that is not among the children is reached as the global object.
        if (!matched && IEquals(target, "doctor"))
            if (auto doctor = FindGlobalObject("doctor")) doctor->HandleMessage(forwarded, this);
    } else if (IEquals(verb, "toscreen")) {
        NotifyParent(message);
    } else if (IEquals(verb, "runstate")) {
        RunState(target);
    } else if (IEquals(verb, "goodjob")) {
        // A pick of 1 or 2 chooses greatjob1 or greatjob2. Any other pick, such as 0.3 rounding to
        // 0, gives greatjob3.
        double pick = RoundHalfEven(3 * platform::Random("goodjob").Unit());
        const char* run = pick == 1 ? "runstate_greatjob1" : pick == 2 ? "runstate_greatjob2" : "runstate_greatjob3";
        HandleMessage(run, nullptr);
    } else if (IEquals(verb, "processstate") || IEquals(verb, "changestate")) {
        ProcessState(target);
    } else if (IContains(verb, "cs")) {
        NotifyParent(message);
    } else if (IContains(verb, "specialeffect")) {
        // Special effects belong to a renderer this game does not use.
    } else if (IContains(verb, "removeobj")) {
        bool removed = false;
        for (const GameObjectPtr& child : m_children.Values())
            if (named(*child)) {
                GameObject::RemoveChild(child->ObjectName);
                removed = true;
            }
        // A name not found among the children goes up to the parent, so an ancestor that holds it
        // can remove it.
        if (!removed) NotifyParent(message);
    } else if (IEquals(verb, "incrementstate")) {
        // Going through Interpret expands the next state's name, so "default" moves on to
        // "better1".
        Interpret("change <incrementstate>");
    } else if (IEquals(verb, "rundoctorstate")) {
        // Asks the doctor, through the parent's routing, to run the current state joined to this
        // object's name: state "open" in object "lid" gives "openlid".
        Interpret("mtp toobj_doctor_runstate_<currentstate><objectname>");
    } else if (IEquals(verb, "getcoords")) {
        // Nothing asks for coordinates this way any more.
    } else {
        NotifyParent(message);
    }
}

} // namespace cb

// The game object: the one class every screen, button, character, tool and cursor is, and the base of the
// kinds that behave differently.
//
// Objects form trees. A kind derives from GameObject and overrides only where it differs; where the base's
// own behaviour is required it is called qualified (GameObject::HandleMessage). Children are shared (a global
// object can sit in several screens at once); the parent is a weak back reference.
#pragma once

#include "objects/animationstate.h"
#include "objects/loadsource.h"
#include "objects/records.h"
#include "text/keyed.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cb {

class GameObject;
class DShowObj;
class SoundState;
class ScriptState;
class Surface;
struct DrawCommand;
using DrawList = std::vector<DrawCommand>;
struct PuzzlePieceMemento;
struct GameObjectMemento;

using GameObjectPtr = std::shared_ptr<GameObject>;

// Whatever can be a parent and receive messages from below: a game object or the game logic layer.
class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    // child: the object that sent or passed the message; nullptr when none.
    virtual void HandleMessage(const std::string& message, GameObject* child) = 0;
    virtual bool IsGameLogicLayer() const { return false; }
};

class GameObject : public MessageTarget, public std::enable_shared_from_this<GameObject> {
public:
    GameObject();
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Identity and placement.
    std::string ObjectName;
    std::string ObjectType;
    std::string PictureName;
    int16_t xpos = 0;
    int16_t ypos = 0;
    int16_t width = 0;
    int16_t height = 0;
    bool Visible = true;
    bool ObjectOn = false;
    int32_t TimerID = 0;
    int32_t CurrentTextureXCoord = 0;
    int32_t CurrentTextureYCoord = 0;
    int32_t DrawingSurface = 0;
    int32_t PictureHandle = 0;

    // Setting the vertical position through the object, so a kind can follow it (a pie menu lays out its
    // choices); loading a saved position writes the field directly.
    virtual void SetYPos(int16_t value) { ypos = value; }

    // Parent and children.
    std::shared_ptr<MessageTarget> Parent() const { return m_parent.lock(); }
    // The parent when it is a game object (not the game logic layer).
    GameObject* ParentObject() const;
    void SetParent(const std::shared_ptr<MessageTarget>& parent) { m_parent = parent; }
    KeyedCollection<GameObjectPtr>& Children() { return m_children; }
    const KeyedCollection<GameObjectPtr>& Children() const { return m_children; }
    void SetChildren(KeyedCollection<GameObjectPtr> children) { m_children = std::move(children); }

    // Definition loading.
    virtual void LoadObject(const std::string& objType, const std::string& objName,
                            const std::string& dataFileName, int16_t depth,
                            const std::shared_ptr<MessageTarget>& parent, int16_t& widthOut,
                            int16_t& heightOut, const std::string& childrenFile,
                            const std::string& preferences, int32_t drawingSurface);
    std::string LoadCurrentDirectory(const std::string& fileName) const;
    virtual void LoadChildrenObjects(const std::string& fileName, int32_t surface);
    void AddAnimationState(AnimationState a, const std::string& key);

    // Children.
    virtual void AddChildObject(const GameObjectPtr& newObject);
    virtual void RemoveChild(const std::string& name);
    virtual void Release(bool finalRelease);

    // Look-ups in the object's own collections; nullptr when there is none of that name.
    const ObjState* QueryObjState(const std::string& state) const;
    std::shared_ptr<SoundState> QuerySoundState(const std::string& state) const;
    AnimationState* QueryAnimationState(const std::string& state);
    std::shared_ptr<AnimationFrame> QueryFrameState(const std::string& state) const;

    // States and animation.
    std::string CurrentState() const;
    virtual std::string ProcessState(const std::string& state);
    virtual void UpdateAnimationState();
    virtual void TurnOn();
    virtual void TurnOff();
    void RunState(const std::string& name);
    void SwitchSound(const std::string& name);
    void RunNamedScript(const std::string& name);
    void RunStateScript(const std::string& text);
    std::string GetCurrentRootState() const;
    static std::string IncrementStateName(const std::string& name);
    void SetCurrentFrames(const std::vector<std::string>& names);
    void KillAnimationTimer();

    // User actions and hit testing.
    virtual void UpdateGameObject(int16_t x, int16_t y, const std::string& action);
    virtual bool AreWeOnTheObject(int16_t x, int16_t y);
    virtual std::string PeekCurrentState(int16_t x, int16_t y, const std::string& action);
    // Name of the region of the current frames under the point (parent space); "" when none.
    std::string GetRegionAt(int16_t x, int16_t y);

    // Drawing: the object and its visible children onto the target, offset by the parent's origin.
    void RefreshDirectXDD(Surface& target, int16_t offsetX, int16_t offsetY);
    // What RefreshDirectXDD draws, as commands added to list in drawing order, for a frame to draw only what
    // changed. A kind whose drawing changes it (a step each time it is drawn) takes that step here: once per
    // frame, whether or not its pixels end up drawn again.
    virtual void CollectDrawing(DrawList& list, int16_t offsetX, int16_t offsetY);
    // True for a kind whose drawing itself changes it (it moves a step each time it is drawn).
    virtual bool ChangesWhenDrawn() const { return false; }
    // A number no other object of this run has, not even one made later at the same address.
    const uint64_t Serial = NextSerial();

    // Messages and scripts.
    void HandleMessage(const std::string& message, GameObject* child) override;
    virtual void NotifyParent(const std::string& message);
    virtual void NotifyChild(const std::string& message, const std::string& className);
    virtual void Interpret(const std::string& statement);

    // Sound.
    DShowObj* GetDShowObj() const { return m_ptrSoundPlayer.get(); }

    // Puzzle piece record behind PuzzlePieceInfo; nullptr until first set.
    const std::shared_ptr<PuzzlePieceMemento>& PuzzlePieceInfo() const { return m_ptrPuzzlePiece; }
    void SetPuzzlePieceInfo(const PuzzlePieceMemento& val);

    // The name with its first "tool", then "cursor", then "object" removed: the name of its graphics folder.
    std::string GetRootObjectName() const;

    // Read-only views used by drawing, saving and tests.
    const std::string& ObjectDirectory() const { return m_strObjectDirectory; }
    const std::string& CurrAnimationState() const { return m_strCurrAnimationState; }
    const std::string& CurrActionState() const { return m_strCurrActionState; }
    const std::string& CurrentRegion() const { return m_strCurrentRegion; }
    const std::string& LastSoundState() const { return m_strLastSoundState; }
    const std::vector<std::string>& ReturnStates() const { return m_colReturnStates; }
    const std::vector<std::shared_ptr<AnimationFrame>>& CurrentFrames() const { return m_colCurrentFrames; }
    const KeyedCollection<ObjState>& ObjStates() const { return m_colObjStates; }
    const KeyedCollection<AnimationState>& AnimationStates() const { return m_colAnimationStates; }
    const KeyedCollection<std::shared_ptr<AnimationFrame>>& AnimationFrames() const {
        return m_colAnimationFrames;
    }
    const KeyedCollection<std::vector<Region>>& RegionLists() const { return m_colRegionLists; }
    const KeyedCollection<std::shared_ptr<SoundState>>& SoundStates() const { return m_colSoundStates; }
    const KeyedCollection<std::shared_ptr<ScriptState>>& ScriptStates() const { return m_colScriptStates; }
    bool NoPicture() const { return m_bNoPicture; }
    int16_t Depth() const { return m_nDepth; }
    const std::shared_ptr<Surface>& PictureSurface() const { return m_ptrPictureDD; }
    void SetPictureSurface(std::shared_ptr<Surface> surface) { m_ptrPictureDD = std::move(surface); }

    // Where its definition came from (filled in by the loader; the author tools edit the files it names).
    const LoadSource& Source() const { return m_source; }
    LoadSource& Source() { return m_source; }

    // Saved state: the state to come back to, position, visibility and the children's mementos.
    virtual void CreateMemento(GameObjectMemento& memento) const;
    virtual void LoadMemento(const GameObjectMemento& memento);
    // Whether CreateMemento would make a memento equal to memento (the same fields, the same children in the
    // same order), found without making one: a screen unchanged since it was saved keeps its memento.
    bool MatchesMemento(const GameObjectMemento& memento) const;

    // Applies a preferences line ("visible_off state_open runstate_wave xpos_10 ypos_20") to target.
    static void ApplyPreferences(const std::string& line, GameObject& target);

protected:
    static uint64_t NextSerial();
    // The state-script run with the one variable "action".
    void RunScript(const std::string& scriptName, const std::string& actionValue);
    void StartAnimationState(const std::string& name);
    void ReturnToPreviousState();

    void ReadDataFile(const std::string& path);
    void ReadStateFile(const std::string& path);
    void ReadAnimationFile(const std::string& path);
    void ReadFrameFile(const std::string& path);
    void ReadRegionFile(const std::string& path, const std::string& frameName);
    void ReadSoundFile(const std::string& path);
    void ReadScriptListFile(const std::string& path);
    // Called once the picture name is known; the display layer fills in the surface.
    virtual void LoadPicture();
    // Asks the picture what each animation frame covers of what lies below it, as the object loads, so the
    // first frame drawn after a screen change does not work it out.
    void FindFrameCovers() const;

    std::shared_ptr<ObjState> m_ptrCurrObjState;
    std::string m_strObjectDirectory;
    std::string m_strCurrAnimationState;
    KeyedCollection<AnimationState> m_colAnimationStates;
    KeyedCollection<ObjState> m_colObjStates;
    KeyedCollection<std::shared_ptr<SoundState>> m_colSoundStates;
    KeyedCollection<std::shared_ptr<ScriptState>> m_colScriptStates;
    KeyedCollection<std::shared_ptr<AnimationFrame>> m_colAnimationFrames;
    KeyedCollection<std::vector<Region>> m_colRegionLists;
    bool m_bNoPicture = false;
    int16_t m_nDepth = 0;
    std::weak_ptr<MessageTarget> m_parent;
    std::shared_ptr<Surface> m_ptrPictureDD;
    std::string m_strLeavingSoundState = "nothing";
    std::string m_strLastSoundState;
    KeyedCollection<GameObjectPtr> m_children;
    std::vector<std::shared_ptr<AnimationFrame>> m_colCurrentFrames;
    std::vector<std::string> m_colReturnStates;
    std::string m_strCurrentRegion;
    std::shared_ptr<DShowObj> m_ptrSoundPlayer;
    std::shared_ptr<PuzzlePieceMemento> m_ptrPuzzlePiece;
    std::string m_strCurrActionState;
    LoadSource m_source;
};

// "nothing", in any capitals, names none.
bool IsNothing(const std::string& name);

// What a statement's argument ("mtp toobj_<objectname>_...") can take from the object that runs it. The
// values only known while the game runs are optional: a macro whose value is not given stays in the
// argument, as "<parentobjectname>" does for an object without a parent object.
struct StatementValues {
    std::string rootObjectName; // the name without "tool", "cursor" and "object"
    std::string objectName;
    std::string objectType;
    std::optional<std::string> parentObjectName;
    std::optional<std::string> currActionState;
    std::optional<std::string> currentRegion;
    std::optional<std::string> currentState;
    std::optional<std::string> currentRootState;
    std::optional<std::string> incrementState;
};
// The argument with its macros replaced as a statement replaces them.
std::string ExpandStatementArgument(std::string argument, const StatementValues& values);

// Program-wide: the objects whose animation timer runs, by timer identifier.
std::map<int32_t, std::weak_ptr<GameObject>>& AnimationTimers();

} // namespace cb

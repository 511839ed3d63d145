// A named sound: its file, its loop flag and the player it plays through (its object's shared player,
// or, for global sounds and the music, a player of its own).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace cb {

class DShowObj;
class GameObject;

class SoundState {
public:
    SoundState() = default;
    ~SoundState();
    SoundState(const SoundState &) = delete;
    SoundState &operator=(const SoundState &) = delete;

    // The key of the sound within its object or the global table.
    const std::string &Name() const { return m_strName; }
    void SetName(std::string name) { m_strName = std::move(name); }
    // The file played, after ".wav" became ".wma".
    const std::string &Sound() const { return m_strSound; }
    void SetSound(std::string file) { m_strSound = std::move(file); }
    // Kept for the definition files; nothing plays a sound again because of it.
    bool DoWeLoop() const { return m_bDoWeLoop; }
    void SetDoWeLoop(bool loop) { m_bDoWeLoop = loop; }

    // From now on the sound plays through the object's player.
    void SetParent(GameObject *object) { m_ptrParent = object; }
    // DoWeLoop = the text is "loop", in any capitals.
    void SetLoopState(std::string_view text);
    // Applies the ".wav" to ".wma" rule and notes whether the file exists; without a parent, a sound
    // whose file exists gets a player of its own. isGlobal changes nothing beyond that.
    void Initialize(std::string_view file, bool isGlobal);

    // Hands the file to the player ahead of time.
    void LoadSound();
    // Plays from the beginning, handing the file to the player first when it holds another one.
    void PlaySound();
    void StopSound();
    void Pause();
    void SetRate(double factor);
    void SetVolume(int32_t volume);
    // Moves a sound of its own player only; a sound with a parent is not moved.
    void SetPosition(double seconds);
    // False when the sound cannot be played or its player has played it through to its end.
    bool IsPlaying();
    // Lets go of the player (stopping its own one when it was loaded) and of the parent.
    void Release();

    bool IsPlayable() const { return m_bPlayable; }
    bool IsLoaded() const { return m_bLoaded; }
    // The player the sound plays through; nullptr when there is none.
    DShowObj *Player() const;

private:
    std::string m_strName;
    std::string m_strSound;
    bool m_bDoWeLoop = false;
    std::unique_ptr<DShowObj> m_ptrPlayer;
    GameObject *m_ptrParent = nullptr;
    bool m_bPlayable = false;
    bool m_bLoaded = false;
};

} // namespace cb

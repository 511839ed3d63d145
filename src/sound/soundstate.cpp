// Sound states: the ".wav" rule, playable and loaded flags, and the player each operation goes to.
#include "sound/soundstate.h"

#include "objects/gameobject.h"
#include "sound/dshowobj.h"
#include "text/strings.h"
#include "text/textfile.h"

namespace cb {

SoundState::~SoundState() {
    Release();
}

void SoundState::SetLoopState(std::string_view text) {
    m_bDoWeLoop = IEquals(text, "loop");
}

void SoundState::Initialize(std::string_view file, bool /*isGlobal*/) {
    // The game's sounds ship as WMA files under the names their records give with ".wav".
    m_strSound = SF_replace(file, ".wav", ".wma");
    const bool exists = DoesFileExist(m_strSound);
    m_bLoaded = false;
    if (m_ptrParent) {
        m_bPlayable = exists;
    } else {
        m_ptrPlayer = exists ? std::make_unique<DShowObj>() : nullptr;
        m_bPlayable = m_ptrPlayer != nullptr;
    }
}

DShowObj *SoundState::Player() const {
    return m_ptrParent ? m_ptrParent->GetDShowObj() : m_ptrPlayer.get();
}

void SoundState::LoadSound() {
    if (m_ptrParent) {
        // An object's sound reaches the player even when its file is missing: the player reports it.
        m_bLoaded = true;
        if (DShowObj *player = Player()) player->Initialize(m_strSound);
    } else if (!m_bLoaded && m_bPlayable) {
        m_bLoaded = true;
        m_ptrPlayer->Initialize(m_strSound);
    }
}

void SoundState::PlaySound() {
    if (!m_bPlayable) return;
    DShowObj *player = Player();
    if (m_ptrParent) {
        // The object's player holds one file at a time: this one replaces whatever it held.
        m_bLoaded = true;
        if (player) player->Initialize(m_strSound);
    } else if (!m_bLoaded) {
        m_bLoaded = true;
        if (player) player->Initialize(m_strSound);
    }
    if (player) player->Play();
}

void SoundState::StopSound() {
    if (!m_bPlayable) return;
    if (DShowObj *player = Player()) player->StopSound();
}

void SoundState::Pause() {
    if (DShowObj *player = Player()) player->Pause();
}

void SoundState::SetRate(double factor) {
    if (DShowObj *player = Player()) player->SetRate(factor);
}

void SoundState::SetVolume(int32_t volume) {
    if (DShowObj *player = Player()) player->SetVolume(volume);
}

void SoundState::SetPosition(double seconds) {
    if (!m_ptrParent && m_ptrPlayer) m_ptrPlayer->SetPosition(seconds);
}

bool SoundState::IsPlaying() {
    if (!m_bPlayable) return false;
    DShowObj *player = Player();
    return player && player->StillPlaying(0);
}

void SoundState::Release() {
    if (!m_ptrParent && m_bPlayable && m_bLoaded && m_ptrPlayer) m_ptrPlayer->Remove();
    m_ptrPlayer.reset();
    m_ptrParent = nullptr;
}

} // namespace cb

// The sound player over one voice of the platform's audio output.
#include "sound/dshowobj.h"

#include "text/trace.h"

#include "platform/files.h"
#include "platform/services.h"
#include "text/strings.h"

#include <algorithm>
#include <set>

namespace cb {

namespace {

constexpr double kSlowestRate = 0.1;

// Files already reported as unplayable in this run. An object whose two sounds take turns in its one
// player renders each again at every turn; one box per bad file is enough for the family to see.
bool FirstFailureOf(std::string_view file) {
    static std::set<std::string> reported;
    return reported.insert(ToLower(file)).second;
}

} // namespace

DShowObj::~DShowObj() {
    Remove();
}

void DShowObj::Initialize(std::string_view file) {
    // The same file again keeps its voice. (A player whose voice was removed takes the file again.)
    if (m_ptrVoice && IEquals(file, m_strFileName)) return;
    Remove();
    m_strFileName = std::string(file);

    platform::AudioService &audio = platform::Audio();
    platform::OpenedSound opened;
    if (auto real = platform::Files().Resolve(file))
        opened = audio.Open(*real);
    else
        opened.error = "the file does not exist";
    if (!opened.source && FirstFailureOf(file)) {
        std::string text;
        text.reserve(file.size() + opened.error.size() + 40);
        text.append("The sound file ")
            .append(file)
            .append(" cannot be played: ")
            .append(opened.error)
            .append(".");
        platform::Inform(text);
    }
    // A sound that failed gets an empty voice: it plays silence and has played through as soon as it starts,
    // so nothing waits for it.
    m_ptrVoice = audio.CreateVoice(std::move(opened.source));
    m_nVolume = 0;
    m_nBalance = 0;
    SetRate(1.0);
}

void DShowObj::Remove() {
    if (!m_ptrVoice) return;
    m_ptrVoice->Stop();
    m_ptrVoice.reset();
    m_dRate = 0;
    m_nVolume = 0;
    m_nBalance = 0;
}

void DShowObj::Play() {
    if (!m_ptrVoice) return;
    Trace("sound", m_strFileName);
    m_ptrVoice->SetPositionSeconds(0);
    m_ptrVoice->Play();
}

void DShowObj::Pause() {
    if (m_ptrVoice) m_ptrVoice->Pause();
}

void DShowObj::StopSound() {
    if (m_ptrVoice) m_ptrVoice->Stop();
}

void DShowObj::SeekSound(double seconds) {
    if (m_ptrVoice) SetPosition(GetPosition() + seconds);
}

bool DShowObj::StillPlaying(int32_t timeoutMs) {
    if (!m_ptrVoice) return false;
    return !m_ptrVoice->WaitCompleted(timeoutMs);
}

double DShowObj::GetRate() const {
    return m_ptrVoice ? m_dRate : 0;
}

void DShowObj::SetRate(double factor) {
    if (!m_ptrVoice) return;
    if (!(factor > 0)) factor = kSlowestRate;
    m_dRate = factor;
    m_ptrVoice->SetRate(factor);
}

double DShowObj::GetDuration() const {
    return m_ptrVoice ? m_ptrVoice->DurationSeconds() : 0;
}

double DShowObj::GetPosition() const {
    return m_ptrVoice ? m_ptrVoice->PositionSeconds() : 0;
}

void DShowObj::SetPosition(double seconds) {
    if (!m_ptrVoice) return;
    if (!(seconds > 0)) seconds = 0;
    m_ptrVoice->SetPositionSeconds(std::min(seconds, GetDuration()));
}

int32_t DShowObj::GetVolume() const {
    return m_ptrVoice ? m_nVolume : 0;
}

void DShowObj::SetVolume(int32_t volume) {
    if (!m_ptrVoice) return;
    m_nVolume = std::clamp(volume, platform::kSilentVolume, 0);
    m_ptrVoice->SetVolume(m_nVolume);
}

int32_t DShowObj::GetBalance() const {
    return m_ptrVoice ? m_nBalance : 0;
}

void DShowObj::SetBalance(int32_t balance) {
    if (!m_ptrVoice) return;
    m_nBalance = std::clamp(balance, -platform::kFullBalance, platform::kFullBalance);
    m_ptrVoice->SetBalance(m_nBalance);
}

} // namespace cb

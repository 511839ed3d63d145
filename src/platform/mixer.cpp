// The voice mixer: voice state shared with the game thread, linear-interpolated rates, gains and balance,
// and the limiter at the end of every mix.
#include "platform/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cb::platform {

namespace {

// Rates outside this range are limited here: below it a voice would barely move, above it one mixed
// chunk would read an unbounded stretch of its source.
constexpr double kMinRate = 0.01;
constexpr double kMaxRate = 32.0;
// Output frames mixed per voice in one pass; bounds the scratch a voice reads into.
constexpr int64_t kChunk = 1024;

struct VoiceState {
    std::shared_ptr<SoundSource> source;
    int64_t frames = 0;
    // Everything below is guarded by Core::stateMutex.
    bool running = false;
    bool completed = false;
    double position = 0; // in source frames
    double rate = 1.0;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    int32_t volume = 0;
    int32_t balance = 0;
    // Moves on whenever the game thread sets the position, so a mix that began before does not
    // write its older position over the new one.
    uint64_t generation = 0;
};

} // namespace

struct Mixer::Core {
    mutable std::mutex stateMutex;
    std::vector<std::shared_ptr<VoiceState>> voices;
    int32_t masterVolume = 0;
    bool muted = false;
    std::function<void()> beforeVoiceCall;
    std::function<void()> afterPlay;

    // Held for a whole mix: only one thread mixes at a time.
    std::mutex mixMutex;
    std::vector<float> scratch;
    Limiter limiter;

    void BeforeVoiceCall() {
        if (beforeVoiceCall) beforeVoiceCall();
    }

    void Mix(float* out, int64_t frames);
};

namespace {

void UpdateGains(VoiceState& v) {
    const float gain = GainOfHundredthsDb(v.volume);
    // A positive balance turns the left side down, a negative one the right side.
    v.gainLeft = gain * (v.balance > 0 ? GainOfHundredthsDb(-v.balance) : 1.0f);
    v.gainRight = gain * (v.balance < 0 ? GainOfHundredthsDb(v.balance) : 1.0f);
}

class MixedVoice : public Voice {
public:
    MixedVoice(std::shared_ptr<Mixer::Core> core, std::shared_ptr<VoiceState> state)
        : core_(std::move(core)), state_(std::move(state)) {}

    ~MixedVoice() override {
        std::lock_guard lock(core_->stateMutex);
        auto& voices = core_->voices;
        voices.erase(std::remove(voices.begin(), voices.end(), state_), voices.end());
    }

    void Play() override {
        core_->BeforeVoiceCall();
        {
            std::lock_guard lock(core_->stateMutex);
            state_->running = true;
            state_->completed = false;
            ++state_->generation;
        }
        if (core_->afterPlay) core_->afterPlay();
    }

    void Pause() override {
        core_->BeforeVoiceCall();
        std::lock_guard lock(core_->stateMutex);
        state_->running = false;
        state_->completed = false;
    }

    void Stop() override {
        core_->BeforeVoiceCall();
        std::lock_guard lock(core_->stateMutex);
        state_->running = false;
        state_->completed = false;
        state_->position = 0;
        ++state_->generation;
    }

    bool Completed() override {
        core_->BeforeVoiceCall();
        std::lock_guard lock(core_->stateMutex);
        return state_->running && state_->completed;
    }

    // Time moves with the clock, not by waiting: the answer is there at once.
    bool WaitCompleted(int32_t) override { return Completed(); }

    double DurationSeconds() const override { return static_cast<double>(state_->frames) / kMixRate; }

    double PositionSeconds() override {
        core_->BeforeVoiceCall();
        std::lock_guard lock(core_->stateMutex);
        return std::min(state_->position, static_cast<double>(state_->frames)) / kMixRate;
    }

    void SetPositionSeconds(double seconds) override {
        core_->BeforeVoiceCall();
        if (!(seconds > 0)) seconds = 0; // also catches NaN
        std::lock_guard lock(core_->stateMutex);
        state_->position = std::min(seconds * kMixRate, static_cast<double>(state_->frames));
        state_->completed = false;
        ++state_->generation;
    }

    void SetRate(double factor) override {
        core_->BeforeVoiceCall();
        if (!(factor >= kMinRate)) factor = kMinRate;
        std::lock_guard lock(core_->stateMutex);
        state_->rate = std::min(factor, kMaxRate);
    }

    void SetVolume(int32_t hundredthsDb) override {
        core_->BeforeVoiceCall();
        std::lock_guard lock(core_->stateMutex);
        state_->volume = hundredthsDb;
        UpdateGains(*state_);
    }

    void SetBalance(int32_t hundredthsDb) override {
        core_->BeforeVoiceCall();
        std::lock_guard lock(core_->stateMutex);
        state_->balance = hundredthsDb;
        UpdateGains(*state_);
    }

private:
    std::shared_ptr<Mixer::Core> core_;
    std::shared_ptr<VoiceState> state_;
};

struct Running {
    std::shared_ptr<VoiceState> state;
    double position;
    double rate;
    float gainLeft;
    float gainRight;
    uint64_t generation;
    bool reachedEnd = false;
};

// The number of output frames, from n wanted, that fall before the end of a voice at position p.
int64_t FramesBeforeEnd(double p, double rate, int64_t total, int64_t n) {
    const double left = std::ceil((static_cast<double>(total) - p) / rate);
    return left < static_cast<double>(n) ? std::max<int64_t>(0, static_cast<int64_t>(left)) : n;
}

// Adds frames of one voice into out from its source; returns the position after them.
double AddVoice(Running& v, float* out, int64_t frames, std::vector<float>& scratch) {
    const int64_t total = v.state->frames;
    double p = v.position;
    for (int64_t done = 0; done < frames;) {
        const int64_t n = FramesBeforeEnd(p, v.rate, total, std::min(frames - done, kChunk));
        if (n <= 0) break;
        const int64_t first = static_cast<int64_t>(p);
        const int64_t need = static_cast<int64_t>(p + static_cast<double>(n - 1) * v.rate) - first + 2;
        scratch.resize(static_cast<size_t>(need) * kMixChannels);
        const int64_t got = std::max<int64_t>(0, v.state->source->Read(first, scratch.data(), need));
        // A stream that ends before its announced length plays silence up to it.
        std::fill(scratch.begin() + got * kMixChannels, scratch.end(), 0.0f);
        float* dst = out + done * kMixChannels;
        const float* src = scratch.data();
        const float gl = v.gainLeft, gr = v.gainRight;
        if (v.rate == 1.0 && p == static_cast<double>(first)) {
            for (int64_t i = 0; i < n; ++i) {
                dst[2 * i] += gl * src[2 * i];
                dst[2 * i + 1] += gr * src[2 * i + 1];
            }
        } else {
            const double offset = p - static_cast<double>(first);
            for (int64_t i = 0; i < n; ++i) {
                const double x = offset + static_cast<double>(i) * v.rate;
                const auto k = static_cast<int64_t>(x);
                const auto t = static_cast<float>(x - static_cast<double>(k));
                const float* a = src + 2 * k;
                dst[2 * i] += gl * (a[0] + t * (a[2] - a[0]));
                dst[2 * i + 1] += gr * (a[1] + t * (a[3] - a[1]));
            }
        }
        p += static_cast<double>(n) * v.rate;
        done += n;
    }
    return p;
}

} // namespace

void Mixer::Core::Mix(float* out, int64_t frames) {
    std::lock_guard mixLock(mixMutex);
    std::vector<Running> running;
    float master;
    {
        std::lock_guard lock(stateMutex);
        running.reserve(voices.size());
        for (const auto& v : voices)
            if (v->running && !v->completed)
                running.push_back(Running{v, v->position, v->rate, v->gainLeft, v->gainRight, v->generation});
        master = muted ? 0.0f : GainOfHundredthsDb(masterVolume);
    }
    if (out) std::fill(out, out + frames * kMixChannels, 0.0f);

    for (Running& v : running) {
        const int64_t total = v.state->frames;
        if (out) {
            v.position = AddVoice(v, out, frames, scratch);
        } else {
            const int64_t n = FramesBeforeEnd(v.position, v.rate, total, frames);
            v.position += static_cast<double>(n) * v.rate;
        }
        v.reachedEnd = v.position >= static_cast<double>(total);
    }

    {
        std::lock_guard lock(stateMutex);
        for (Running& v : running) {
            VoiceState& s = *v.state;
            if (s.generation != v.generation) continue;
            s.position = v.position;
            // A voice paused while it was being mixed has not completed: it is not running.
            if (v.reachedEnd && s.running) s.completed = true;
        }
    }

    if (!out) {
        limiter.Reset();
        return;
    }
    if (master != 1.0f)
        for (int64_t i = 0; i < frames * kMixChannels; ++i)
            out[i] *= master;
    limiter.Process(out, frames);
}

Mixer::Mixer() : core_(std::make_shared<Core>()) {}

Mixer::~Mixer() { SetBeforeVoiceCall({}); }

std::unique_ptr<Voice> Mixer::CreateVoice(std::shared_ptr<SoundSource> source) {
    auto state = std::make_shared<VoiceState>();
    if (!source) source = std::make_shared<PcmSource>();
    state->frames = std::max<int64_t>(0, source->Frames());
    state->source = std::move(source);
    {
        std::lock_guard lock(core_->stateMutex);
        core_->voices.push_back(state);
    }
    return std::make_unique<MixedVoice>(core_, std::move(state));
}

void Mixer::Mix(float* out, int64_t frames) { core_->Mix(out, std::max<int64_t>(0, frames)); }

void Mixer::SetBeforeVoiceCall(std::function<void()> hook) { core_->beforeVoiceCall = std::move(hook); }

void Mixer::SetAfterPlay(std::function<void()> hook) { core_->afterPlay = std::move(hook); }

void Mixer::SetMasterVolume(int32_t hundredthsDb) {
    std::lock_guard lock(core_->stateMutex);
    core_->masterVolume = std::clamp(hundredthsDb, kSilentVolume, 0);
}

int32_t Mixer::MasterVolume() const {
    std::lock_guard lock(core_->stateMutex);
    return core_->masterVolume;
}

void Mixer::SetMuted(bool muted) {
    std::lock_guard lock(core_->stateMutex);
    core_->muted = muted;
}

bool Mixer::Muted() const {
    std::lock_guard lock(core_->stateMutex);
    return core_->muted;
}

size_t Mixer::VoiceCount() const {
    std::lock_guard lock(core_->stateMutex);
    return core_->voices.size();
}

bool Mixer::AnyRunning() const {
    std::lock_guard lock(core_->stateMutex);
    return std::any_of(core_->voices.begin(), core_->voices.end(),
                       [](const auto& v) { return v->running && !v->completed; });
}

bool Mixer::Audible() const {
    std::lock_guard lock(core_->stateMutex);
    return !core_->muted && core_->masterVolume > kSilentVolume &&
           std::any_of(core_->voices.begin(), core_->voices.end(),
                       [](const auto& v) { return v->running && !v->completed; });
}

float Mixer::TakeLoudestBeforeLimiter() { return core_->limiter.TakeLoudest(); }

namespace {

constexpr int64_t kHoldFrames = static_cast<int64_t>(Limiter::kHoldSeconds * kMixRate);
const float kReleaseFactor = static_cast<float>(std::exp(-1.0 / (Limiter::kReleaseSeconds * kMixRate)));
// A peak that comes round again this close to the one held keeps it held: a tone's sampled peaks differ a
// little from period to period, and letting go between them would make the gain ripple with the tone.
constexpr float kHoldWithin = 0.99f;
// Anything louder than this is not a sound but a broken number.
constexpr float kLoudestNumber = 1.0e30f;

} // namespace

float Limiter::Curve(float peak) {
    if (peak <= kKnee) return peak;
    constexpr float room = kCeiling - kKnee;
    return kKnee + room * std::tanh((peak - kKnee) / room);
}

void Limiter::Process(float* frames, int64_t count) {
    float loudest = 0;
    for (int64_t i = 0; i < count; ++i) {
        float& left = frames[2 * i];
        float& right = frames[2 * i + 1];
        float level = std::max(std::fabs(left), std::fabs(right));
        if (!(level <= kLoudestNumber)) { // also catches NaN
            left = right = 0;
            level = 0;
        }
        loudest = std::max(loudest, level);
        if (level > peak_) {
            peak_ = level;
            gain_ = peak_ > kKnee ? Curve(peak_) / peak_ : 1.0f;
            hold_ = kHoldFrames;
        } else if (level >= kHoldWithin * peak_) {
            hold_ = kHoldFrames;
        } else if (hold_ > 0) {
            --hold_;
        } else if (peak_ > kKnee) {
            peak_ *= kReleaseFactor;
            gain_ = peak_ > kKnee ? Curve(peak_) / peak_ : 1.0f;
        }
        // Below the knee the gain is exactly 1 and the samples are left as they are.
        if (gain_ != 1.0f) {
            left *= gain_;
            right *= gain_;
        }
    }
    float seen = loudest_.load(std::memory_order_relaxed);
    while (loudest > seen && !loudest_.compare_exchange_weak(seen, loudest, std::memory_order_relaxed)) {
    }
}

void Limiter::Reset() {
    peak_ = 0;
    hold_ = 0;
    gain_ = 1;
}

void ClockDrivenMixer::Restart(int64_t nowMs) {
    started_ = true;
    baseMs_ = nowMs;
    baseFrames_ = mixedFrames_;
}

void ClockDrivenMixer::CatchUp(int64_t nowMs) {
    // A clock that went back (a new virtual clock in the next test) starts counting afresh.
    if (!started_ || nowMs < lastMs_) Restart(nowMs);
    lastMs_ = nowMs;
    // Frames are counted from the clock's own zero, not from the first catch-up, so the frames between two
    // clock readings are the same whenever counting began: two outputs on one clock agree to the frame.
    auto framesAt = [](int64_t ms) { return ms * kMixRate / 1000; };
    const int64_t target = baseFrames_ + framesAt(nowMs) - framesAt(baseMs_);
    // Mixing nothing still lets a voice that already stands at its end (an empty sound) complete.
    int64_t due = std::max<int64_t>(0, target - mixedFrames_);
    if (capturing_ && due > 0) {
        constexpr int64_t kBlock = 4096;
        while (due > 0) {
            const int64_t n = std::min(due, kBlock);
            const size_t at = capture_.size();
            capture_.resize(at + static_cast<size_t>(n) * kMixChannels);
            mixer_.Mix(capture_.data() + at, n);
            due -= n;
        }
    } else {
        mixer_.Mix(nullptr, due);
    }
    mixedFrames_ = std::max(mixedFrames_, target);
}

void ClockDrivenMixer::StartCapture() {
    capturing_ = true;
    capture_.clear();
}

std::vector<float> ClockDrivenMixer::TakeCapture() {
    capturing_ = false;
    return std::move(capture_);
}

} // namespace cb::platform

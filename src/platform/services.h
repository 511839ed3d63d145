// The services the engine asks of its platform: timers, clock, randomness, message boxes, the shell and
// pictures. The shell installs the real ones (Qt); tests and the headless player install deterministic ones.
#pragma once

#include "platform/picturefile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace cb::platform {

using TimerId = int32_t;
using TimerCallback = std::function<void()>;

// Periodic timers on the game thread. Identifiers are never 0 and unique among running timers.
// Callbacks never overlap each other or a window event, and late ticks do not queue up. Killing any
// timer from inside any callback, its own included, is safe.
class TimerService {
public:
    virtual ~TimerService() = default;
    virtual TimerId Start(int32_t intervalMs, TimerCallback callback) = 0;
    virtual void Kill(TimerId id) = 0;
    virtual bool IsRunning(TimerId id) const = 0;
    // The timer need not fire again until something else happens in the game: another timer fires, or the
    // game is told something (an input, a reload). Its ticks meanwhile pass unfired; it then fires again at
    // its own beat, from the first tick after the thing that woke it. A timer whose callback found nothing
    // to do asks this, so a still game wakes nobody.
    virtual void Doze(TimerId id) { (void)id; }
    // The game was told something outside its timers: every dozing timer fires again from its next tick.
    virtual void Nudge() {}
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t NowMs() const = 0;
};

enum class Buttons { Ok, YesNo };
enum class Answer { Ok, Yes, No };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual Answer Show(std::string_view title, std::string_view text, Buttons buttons) = 0;
};

class Shell {
public:
    virtual ~Shell() = default;
    // Opens a web address or a mailto link with the desktop's handler; false when none took it.
    virtual bool OpenUrl(std::string_view url) = 0;
    virtual void Beep() = 0;
    // True when no other copy of the program runs; the lock dies with the process that holds it.
    virtual bool AcquireSingleInstance(std::string_view name) = 0;
};

// A picture in memory: 32-bit 0xAARRGGBB pixels, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class Images {
public:
    virtual ~Images() = default;
    // BMP, JPEG or GIF (the first frame), decoded whole. Nullopt when the file is missing, is not a
    // picture or does not decode whole (cut short or damaged: a picture with pixels its file never gave is
    // never handed on); fault, when given, says which.
    virtual std::optional<Picture> Load(std::string_view path, PictureFault* fault = nullptr) = 0;
    virtual std::optional<Picture> LoadFromMemory(std::string_view bytes, PictureFault* fault = nullptr) = 0;
    // A 24-bit BMP; false when it could not be written.
    virtual bool SaveBmp(const Picture& picture, std::string_view path) = 0;
    // A PNG (for screenshots); false when it could not be written.
    virtual bool SavePng(const Picture& picture, std::string_view path) = 0;
};

// A reproducible stream of numbers under a name ("bobbler", "script", ...).
class RandomSource {
public:
    explicit RandomSource(uint32_t seed) : engine_(seed) {}
    // An integer from low to high, both included.
    int32_t Between(int32_t low, int32_t high);
    // A number in [0, 1).
    double Unit();
    void Seed(uint32_t seed) { engine_.seed(seed); }

private:
    std::mt19937 engine_;
};

// The services in force. Missing ones are reported by the accessors below as a programming error.
struct Services {
    TimerService* timers = nullptr;
    Clock* clock = nullptr;
    MessageBoxes* messages = nullptr;
    Shell* shell = nullptr;
    Images* images = nullptr;
};

void Install(const Services& services);
const Services& Current();

TimerService& Timers();
Clock& Time();
MessageBoxes& Messages();
Shell& Desktop();
Images& Pictures();

// Named random sources, each seeded from the base seed and its name, so adding a source does not
// change the numbers of the others.
RandomSource& Random(std::string_view name);
void SeedRandomSources(uint32_t baseSeed);

// The game's title on every message box.
inline constexpr const char* kGameTitle = "Critterbet";

// Shows an OK box with the game's title.
void Inform(std::string_view text);
// Asks a Yes/No question with the game's title; true for Yes.
bool Ask(std::string_view text);

} // namespace cb::platform

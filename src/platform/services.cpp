// The registry of installed platform services and the named random sources.
#include "platform/services.h"

#include "text/strings.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace cb::platform {

namespace {

// A function-local static, so every accessor sees one shared set; its pointers start null, and
// each accessor below aborts until Install supplies that service.
Services& Installed() {
    static Services services;
    return services;
}

// A missing service is a programming error: the message names the service, then the program aborts
// instead of returning a null reference.
template <typename T> T& Require(T* service, const char* what) {
    if (!service) {
        std::fprintf(stderr, "critterbet: no %s service installed\n", what);
        std::abort();
    }
    return *service;
}

// Each source sits behind its own pointer in a map, so a reference returned by Random stays valid
// while others are added.
struct RandomRegistry {
    uint32_t baseSeed = 20061216;
    std::map<std::string, std::unique_ptr<RandomSource>> sources;
};

RandomRegistry& Registry() {
    static RandomRegistry registry;
    return registry;
}

// Each name's seed depends only on the base and that name, so creating another source never shifts
// an existing one's numbers.
uint32_t SeedFor(uint32_t base, std::string_view name) {
    uint32_t hash = 2166136261u; // FNV-1a keeps the seed of a name stable across builds
    for (char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return base ^ hash;
}

} // namespace

// Reversed bounds are swapped, so Between(5, 2) draws from 2 to 5.
int32_t RandomSource::Between(int32_t low, int32_t high) {
    if (high < low) std::swap(low, high);
    return std::uniform_int_distribution<int32_t>(low, high)(engine_);
}

double RandomSource::Unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

void Install(const Services& services) { Installed() = services; }
const Services& Current() { return Installed(); }

TimerService& Timers() { return Require(Installed().timers, "timer"); }
Clock& Time() { return Require(Installed().clock, "clock"); }
MessageBoxes& Messages() { return Require(Installed().messages, "message box"); }
Shell& Desktop() { return Require(Installed().shell, "shell"); }
Images& Pictures() { return Require(Installed().images, "image"); }

// Names are lowercased, so "Script" and "script" share one stream; a new source is seeded from the
// current base seed.
RandomSource& Random(std::string_view name) {
    RandomRegistry& registry = Registry();
    std::string key = ToLower(name);
    auto it = registry.sources.find(key);
    if (it == registry.sources.end())
        it = registry.sources.emplace(key, std::make_unique<RandomSource>(SeedFor(registry.baseSeed, key))).first;
    return *it->second;
}

// Existing sources restart from the new base; later ones pick it up from baseSeed.
void SeedRandomSources(uint32_t baseSeed) {
    RandomRegistry& registry = Registry();
    registry.baseSeed = baseSeed;
    for (auto& [name, source] : registry.sources) source->Seed(SeedFor(baseSeed, name));
}

void Inform(std::string_view text) { Messages().Show(kGameTitle, text, Buttons::Ok); }

bool Ask(std::string_view text) { return Messages().Show(kGameTitle, text, Buttons::YesNo) == Answer::Yes; }

} // namespace cb::platform

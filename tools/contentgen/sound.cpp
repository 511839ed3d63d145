// Sound recipes: clicks, creaks, chimes, critter voices, the doctor's babble, the arcade games' pops, boings
// and zaps, the light board's hums and bonks and the music loop, all made from sine, saw and seeded noise so
// every build writes the same samples.
#include "sound.h"

#include "platform/qt/audio_qt.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

namespace cb::contentgen {

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<float>;

// A small linear congruential generator: the same noise on every machine and every build.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    double Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
    }

private:
    uint32_t state_;
};

size_t At(double seconds) { return static_cast<size_t>(seconds * kRate); }

// Attack-decay envelope: rises over `attack` seconds, then falls exponentially at `decay` per second.
double Envelope(double t, double attack, double decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) * decay);
}

// Adds a tone whose frequency glides from f0 to f1, with a few harmonics, into `out` at `start`.
void AddTone(Samples& out, double start, double length, double f0, double f1, double gain, double attack,
             double decay, std::initializer_list<double> harmonics = {1.0}) {
    size_t first = At(start);
    size_t count = At(length);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = f0 + (f1 - f0) * (t / length);
        phase += 2 * kPi * f / kRate;
        double v = 0;
        int k = 1;
        for (double h : harmonics)
            v += h * std::sin(phase * k++);
        // A short fade at the end keeps the cut from clicking.
        double tail = std::min(1.0, (length - t) / 0.01);
        out[first + i] += static_cast<float>(gain * v * Envelope(t, attack, decay) * tail);
    }
}

// Adds a band of noise, smoothed by a one-pole filter (higher `smooth` = darker).
void AddNoise(Samples& out, double start, double length, double gain, double attack, double decay,
              double smooth, uint32_t seed) {
    size_t first = At(start);
    size_t count = At(length);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    Noise noise(seed);
    double low = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        low += (noise.Next() - low) * (1.0 - smooth);
        double tail = std::min(1.0, (length - t) / 0.01);
        out[first + i] += static_cast<float>(gain * low * Envelope(t, attack, decay) * tail);
    }
}

// A vowel: harmonics of f0 weighted by two formant peaks, the pitch sliding from f0 to f1.
void AddVowel(Samples& out, double start, double length, double f0, double f1, double formant1,
              double formant2, double gain) {
    size_t first = At(start);
    size_t count = At(length);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = f0 + (f1 - f0) * (t / length);
        phase += 2 * kPi * f / kRate;
        double v = 0;
        for (int k = 1; k * f < 3500; ++k) {
            double h = k * f;
            double w = std::exp(-std::pow((h - formant1) / 160, 2)) +
                       0.7 * std::exp(-std::pow((h - formant2) / 220, 2)) + 0.08 / k;
            v += w * std::sin(phase * k);
        }
        double env = std::min(1.0, t / 0.025) * std::min(1.0, (length - t) / 0.04);
        out[first + i] += static_cast<float>(gain * v * env);
    }
}

void Normalize(Samples& s, double peak) {
    double top = 0;
    for (float v : s)
        top = std::max(top, static_cast<double>(std::fabs(v)));
    if (top <= 0) return;
    for (float& v : s)
        v = static_cast<float>(v * peak / top);
}

// ---- the recipes ----

Samples Click() {
    Samples s;
    AddTone(s, 0, 0.06, 1800, 900, 0.6, 0.001, 70, {1.0, 0.3});
    AddNoise(s, 0, 0.02, 0.3, 0.001, 150, 0.3, 11);
    return s;
}

Samples Creak() {
    Samples s;
    // A door hinge: a buzzy low tone that wobbles up and down.
    size_t n = At(0.55);
    s.resize(n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = 140 + 60 * std::sin(t * 9) + 50 * t;
        phase += 2 * kPi * f / kRate;
        double saw = std::fmod(phase / (2 * kPi), 1.0) * 2 - 1;
        double trem = 0.6 + 0.4 * std::sin(t * 2 * kPi * 23);
        s[i] =
            static_cast<float>(0.35 * saw * trem * std::min(1.0, t / 0.03) * std::min(1.0, (0.55 - t) / 0.1));
    }
    return s;
}

Samples Slide() {
    Samples s;
    AddNoise(s, 0, 0.7, 0.8, 0.25, 4, 0.92, 21);
    AddTone(s, 0.45, 0.4, 880, 880, 0.2, 0.005, 8, {1.0, 0.4});
    return s;
}

Samples Sparkle() {
    Samples s;
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0, 2637.0};
    for (int i = 0; i < 5; ++i)
        AddTone(s, i * 0.07, 0.5, notes[i], notes[i], 0.25, 0.003, 7, {1.0, 0.2, 0.1});
    return s;
}

Samples Whoosh() {
    Samples s;
    AddNoise(s, 0, 0.45, 0.7, 0.15, 9, 0.95, 31);
    return s;
}

Samples Ding() {
    Samples s;
    AddTone(s, 0, 0.9, 1318.5, 1318.5, 0.4, 0.003, 3.5, {1.0, 0.0, 0.3, 0.0, 0.1});
    AddTone(s, 0.35, 1.0, 1046.5, 1046.5, 0.4, 0.003, 3.0, {1.0, 0.0, 0.3, 0.0, 0.1});
    return s;
}

Samples Think() {
    Samples s;
    AddTone(s, 0, 0.12, 300, 900, 0.5, 0.002, 20); // the bubble pops up
    const double notes[] = {784, 988, 1175, 988, 784, 988, 1175, 1568};
    for (int i = 0; i < 8; ++i)
        AddTone(s, 0.25 + i * 0.34, 0.5, notes[i], notes[i], 0.18, 0.01, 5, {1.0, 0.25});
    return s;
}

// The doctor speaks in a friendly babble: syllables of changing vowels on a melody that fits the hint.
Samples Voice(uint32_t seed, int syllables, double pitch, double rise, bool excited) {
    Samples s;
    Noise noise(seed);
    const double vowels[][2] = {{730, 1090}, {530, 1840}, {270, 2290}, {570, 840}, {440, 1020}, {660, 1720}};
    double t = 0.05;
    for (int i = 0; i < syllables; ++i) {
        double len = 0.13 + 0.05 * (noise.Next() + 1) / 2 + (i == syllables - 1 ? 0.12 : 0);
        double progress = static_cast<double>(i) / std::max(1, syllables - 1);
        double f = pitch * (1 + rise * progress) * (1 + 0.12 * noise.Next());
        double glide = excited ? f * 1.15 : f * 0.95;
        const double* v = vowels[static_cast<int>((noise.Next() + 1) * 2.99) % 6];
        AddNoise(s, t, 0.03, 0.15, 0.002, 60, 0.5, seed + i); // a soft consonant
        AddVowel(s, t + 0.02, len, f, glide, v[0], v[1], 0.25);
        t += len + (i % 3 == 2 ? 0.12 : 0.03);
    }
    s.resize(s.size() + At(0.1), 0.0f);
    return s;
}

// Critters: each has a voice of its own for hurting, cheering and being petted.
struct Critter {
    double pitch;  // base pitch of its calls
    double buzz;   // how buzzy (more harmonics)
    uint32_t seed; // its noise
};

Samples Call(const Critter& c, double length, double from, double to, double gain) {
    Samples s;
    if (c.buzz > 0.5)
        AddTone(s, 0, length, c.pitch * from, c.pitch * to, gain, 0.02, 1.5, {1.0, 0.6, 0.5, 0.4, 0.3, 0.2});
    else
        AddTone(s, 0, length, c.pitch * from, c.pitch * to, gain, 0.02, 1.5, {1.0, 0.3, 0.1});
    return s;
}

void Append(Samples& s, const Samples& more, double gap = 0.0) {
    s.resize(s.size() + At(gap), 0.0f);
    s.insert(s.end(), more.begin(), more.end());
}

Samples Owww(const Critter& c) {
    Samples s = Call(c, 0.25, 1.3, 1.8, 0.5);
    Append(s, Call(c, 0.6, 1.8, 0.9, 0.5));
    return s;
}

Samples Yay(const Critter& c) {
    Samples s;
    for (int i = 0; i < 3; ++i)
        Append(s, Call(c, 0.16, 1.0 + i * 0.25, 1.2 + i * 0.3, 0.5), i ? 0.05 : 0);
    Append(s, Call(c, 0.45, 1.9, 2.4, 0.5), 0.05);
    AddNoise(s, 0, 0.05, 0.1, 0.001, 60, 0.4, c.seed);
    return s;
}

Samples Pet(const Critter& c, int look) {
    Samples s;
    if (look == 0) { // still poorly: a little whimper
        Append(s, Call(c, 0.5, 1.4, 1.0, 0.35));
        Append(s, Call(c, 0.4, 1.3, 0.9, 0.3), 0.08);
    } else if (look == 1) { // a contented hum
        Append(s, Call(c, 0.35, 1.0, 1.2, 0.35));
        Append(s, Call(c, 0.45, 1.2, 1.1, 0.35), 0.05);
    } else { // giggles
        for (int i = 0; i < 5; ++i)
            Append(s, Call(c, 0.1, 1.6 + (i % 2) * 0.3, 1.5, 0.4), 0.04);
    }
    return s;
}

// ---- music: a cheerful loop in C major, 16 bars at 120 beats a minute (32 seconds) ----

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

Samples Music() {
    const double beat = 0.5;
    const int bars = 16;
    Samples s(At(bars * 4 * beat), 0.0f);
    // C, G, Am, F; the second half brightens with F, G, C, G.
    const int roots[] = {48, 43, 45, 41, 48, 43, 45, 41, 41, 43, 48, 45, 41, 43, 48, 43};
    const int thirds[] = {4, 4, 3, 4, 4, 4, 3, 4, 4, 4, 4, 3, 4, 4, 4, 4};
    // Melody, in scale steps of C major pentatonic, eight eighth-notes a bar (-1 = rest).
    const int melody[16][8] = {
        {4, -1, 4, 5, 7, -1, 5, 4},   {2, -1, 2, 4, 5, -1, 4, 2},   {0, -1, 2, 4, 5, 4, 2, -1},
        {3, -1, 4, 5, 7, -1, -1, -1}, {7, -1, 7, 8, 9, -1, 8, 7},   {5, -1, 5, 7, 8, -1, 7, 5},
        {4, -1, 5, 7, 8, 7, 5, -1},   {3, 4, 5, 4, 3, -1, -1, -1},  {3, -1, 5, -1, 7, -1, 8, 7},
        {5, -1, 7, -1, 8, -1, 9, 8},  {7, 8, 9, -1, 7, -1, 5, -1},  {4, 5, 7, -1, 5, 4, 2, -1},
        {3, -1, 5, -1, 7, 8, 7, 5},   {4, -1, 5, -1, 7, -1, 9, -1}, {10, -1, 9, 7, 8, 7, 5, 4},
        {2, -1, 4, -1, 2, -1, -1, -1}};
    const int pentatonic[] = {0, 2, 4, 7, 9};
    auto scale = [&](int step) { return 72 + 12 * (step / 5) + pentatonic[step % 5]; };
    Noise noise(7);
    for (int bar = 0; bar < bars; ++bar) {
        double t0 = bar * 4 * beat;
        int root = roots[bar];
        for (int b = 0; b < 4; ++b) { // bass on every beat, root and fifth
            int note = root - 12 + (b % 2 ? 7 : 0);
            AddTone(s, t0 + b * beat, beat * 0.9, Midi(note), Midi(note), 0.35, 0.01, 4, {1.0, 0.3, 0.15});
        }
        for (int e = 0; e < 8; ++e) { // a soft arpeggio of the chord
            int step = e % 4;
            int note = root + 12 + (step == 0 ? 0 : step == 1 ? thirds[bar] : step == 2 ? 7 : 12);
            AddTone(s, t0 + e * beat / 2, beat * 0.45, Midi(note), Midi(note), 0.09, 0.005, 6,
                    {1.0, 0.5, 0.2});
        }
        for (int e = 0; e < 8; ++e) {
            int step = melody[bar][e];
            if (step < 0) continue;
            double len = (e + 1 < 8 && melody[bar][e + 1] < 0) ? beat : beat / 2;
            double f = Midi(scale(step));
            AddTone(s, t0 + e * beat / 2, len * 0.95, f, f, 0.22, 0.01, 3, {1.0, 0.25, 0.1});
        }
        for (int b = 0; b < 4; ++b) { // kick on 1 and 3, a light hat on every off-beat
            double tb = t0 + b * beat;
            if (b % 2 == 0) AddTone(s, tb, 0.18, 120, 45, 0.5, 0.002, 18);
            AddNoise(s, tb + beat / 2, 0.05, 0.12 + 0.02 * noise.Next(), 0.001, 70, 0.05, 100 + bar * 4 + b);
        }
    }
    s.resize(At(bars * 4 * beat));
    return s;
}

// ---- the arcade games, the lab and the star watch ----

Samples Pop() { // a bubble bursting
    Samples s;
    AddTone(s, 0, 0.12, 500, 1400, 0.6, 0.001, 30, {1.0, 0.3});
    AddNoise(s, 0, 0.05, 0.4, 0.001, 90, 0.2, 51);
    return s;
}

Samples Ouch() { // a small squeak going down
    Samples s;
    AddTone(s, 0, 0.35, 1100, 600, 0.5, 0.01, 5, {1.0, 0.5, 0.2});
    return s;
}

Samples Boing() {
    Samples s;
    size_t n = At(0.3);
    s.resize(n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = 260 + 140 * std::sin(t * 2 * kPi * 14) * std::exp(-t * 8);
        phase += 2 * kPi * f / kRate;
        s[i] = static_cast<float>(0.5 * std::sin(phase) * Envelope(t, 0.003, 9) *
                                  std::min(1.0, (0.3 - t) / 0.01));
    }
    return s;
}

Samples Drop() { // the ball falls: a whistle sliding down and a soft thud
    Samples s;
    AddTone(s, 0, 0.6, 1500, 300, 0.4, 0.01, 1.5, {1.0, 0.2});
    AddTone(s, 0.6, 0.25, 110, 50, 0.6, 0.002, 12);
    return s;
}

Samples Pew() {
    Samples s;
    AddTone(s, 0, 0.16, 1800, 500, 0.5, 0.002, 14, {1.0, 0.4});
    return s;
}

Samples Boom() { // a friendly puff, not a bang
    Samples s;
    AddNoise(s, 0, 0.5, 0.8, 0.004, 7, 0.9, 61);
    AddTone(s, 0, 0.3, 140, 60, 0.5, 0.003, 9);
    return s;
}

Samples Blastoff() { // a rumble that rises, long enough for the whole launch
    Samples s;
    AddNoise(s, 0, 1.7, 0.7, 0.2, 0.8, 0.93, 71);
    AddTone(s, 0.1, 1.6, 90, 420, 0.3, 0.2, 0.7, {1.0, 0.5, 0.3});
    return s;
}

// ---- the light board ----

Samples Nope() { // "uh-uh": two low buzzy notes going down, gentle but clear
    Samples s;
    AddTone(s, 0, 0.2, 330, 300, 0.45, 0.01, 4, {1.0, 0.6, 0.4, 0.25});
    AddTone(s, 0.26, 0.3, 262, 220, 0.45, 0.01, 4, {1.0, 0.6, 0.4, 0.25});
    s.resize(At(0.6), 0.0f);
    return s;
}

Samples Fit() { // a soft blip up: this mirror belongs here
    Samples s;
    AddTone(s, 0, 0.22, 880, 1320, 0.3, 0.01, 9, {1.0, 0.2});
    return s;
}

Samples Place() { // the mirror is set down with a clunk, and twinkles
    Samples s;
    AddTone(s, 0, 0.16, 200, 90, 0.6, 0.002, 18);
    AddNoise(s, 0, 0.06, 0.3, 0.001, 60, 0.6, 81);
    AddTone(s, 0.12, 0.45, 1568, 1568, 0.2, 0.003, 7, {1.0, 0.2});
    AddTone(s, 0.2, 0.45, 2093, 2093, 0.2, 0.003, 7, {1.0, 0.2});
    return s;
}

// The light travelling over the board: a warm hum that climbs a little, for `length` seconds.
void AddHum(Samples& s, double length) {
    AddTone(s, 0, length, 110, 130, 0.22, 0.12, 0, {1.0, 0.5, 0.3, 0.15});
    AddTone(s, 0, length, 111.5, 131.5, 0.12, 0.12, 0, {1.0, 0.3});
    AddTone(s, 0, length, 660, 990, 0.05, 0.3, 0, {1.0});
}

// The light runs into a rock at `at` seconds: a thump, a puff and a fizzle going down.
Samples Bonk(double at) {
    Samples s;
    AddHum(s, at);
    AddTone(s, at, 0.3, 160, 55, 0.8, 0.002, 10);
    AddNoise(s, at, 0.35, 0.45, 0.003, 9, 0.85, 91);
    AddTone(s, at + 0.05, 0.5, 900, 280, 0.25, 0.01, 4, {1.0, 0.4});
    s.resize(At(at + 0.7), 0.0f);
    return s;
}

// The light reaches the machine at `at` seconds: a chime that climbs.
Samples Arrive(double at) {
    Samples s;
    AddHum(s, at);
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
    for (int i = 0; i < 4; ++i)
        AddTone(s, at + i * 0.1, 0.9, notes[i], notes[i], 0.3, 0.003, 4, {1.0, 0.3, 0.1});
    s.resize(At(at + 1.2), 0.0f);
    return s;
}

struct SoundFile {
    std::string path; // relative to the game directory
    std::function<Samples()> make;
};

std::vector<SoundFile> Recipes() {
    std::vector<SoundFile> list;
    const std::string g = "Info/GlobalReferences/Sounds/";
    list.push_back({g + "Click.wma", Click});
    list.push_back({g + "Creak.wma", Creak});
    list.push_back({g + "Slide.wma", Slide});
    list.push_back({g + "Sparkle.wma", Sparkle});
    list.push_back({g + "Whoosh.wma", Whoosh});
    list.push_back({g + "Ding.wma", Ding});
    list.push_back({"Info/Screens/Common/Bubble/Think.wma", Think});

    struct Hint {
        const char* name;
        int syllables;
        double rise;
        bool excited;
    };
    const Hint hints[] = {{"helpmedicalbook", 9, -0.1, false}, {"helppatientroom", 10, 0.1, false},
                          {"helptoolroom", 9, -0.05, false},   {"helpelevator", 8, 0.15, false},
                          {"helptoolitem", 9, 0.0, false},     {"floordone", 8, 0.5, true},
                          {"alreadyhaveone", 7, -0.2, false},  {"toomany", 6, -0.25, false},
                          {"startover", 7, -0.3, false},       {"tryagain", 6, 0.2, false},
                          {"greatjob1", 5, 0.45, true},        {"greatjob2", 4, 0.6, true},
                          {"greatjob3", 6, 0.4, true},         {"hello", 4, 0.3, true},
                          {"better1bunny", 6, 0.5, true}};
    uint32_t seed = 40;
    for (const Hint& h : hints) {
        Hint copy = h;
        uint32_t s = seed++;
        list.push_back({std::string("Info/GlobalReferences/Doctor/Voice/") + h.name + ".wma",
                        [copy, s] { return Voice(s, copy.syllables, 190, copy.rise, copy.excited); }});
    }

    struct Patient {
        const char* folder;
        Critter voice;
    };
    const Patient patients[] = {{"Info/Screens/DogRoom/Dog/", {520, 0.3, 1}},
                                {"Info/Screens/GiraffeRoom/Giraffe/", {260, 0.2, 2}},
                                {"Info/Screens/PenguinRoom/Penguin/", {430, 0.9, 3}},
                                {"Info/Screens/PuzzleRoom/Bunny/", {700, 0.2, 4}}};
    for (const Patient& p : patients) {
        Critter c = p.voice;
        std::string f = p.folder;
        list.push_back({f + "Owww.wma", [c] { return Owww(c); }});
        list.push_back({f + "Yay.wma", [c] { return Yay(c); }});
        for (int look = 0; look < 3; ++look)
            list.push_back({f + "Pet" + std::to_string(look) + ".wma", [c, look] { return Pet(c, look); }});
    }
    list.push_back({"Info/BobblerGame/Pop.wma", Pop});
    list.push_back({"Info/BobblerGame/Ouch.wma", Ouch});
    list.push_back({"Info/BlinkerGame/Boing.wma", Boing});
    list.push_back({"Info/BlinkerGame/Drop.wma", Drop});
    list.push_back({"Info/ShooterGame/Pew.wma", Pew});
    list.push_back({"Info/ShooterGame/Boom.wma", Boom});
    list.push_back({"Info/Screens/StarWatch/Rocket/Blastoff.wma", Blastoff});
    // The light board's beam sounds last as long as the puzzle's light takes to end its way, and a little
    // more, so the beam's drawing (timed to the same moment) always finishes before its sound does.
    const std::string lab = "Info/Screens/LightRoom/";
    list.push_back({lab + "Nope.wma", Nope});
    list.push_back({lab + "Fit.wma", Fit});
    list.push_back({lab + "Place.wma", Place});
    list.push_back({lab + "Beam/Straight.wma", [] { return Bonk(3.5); }});
    list.push_back({lab + "Beam/Down.wma", [] { return Bonk(4.4); }});
    list.push_back({lab + "Beam/Win.wma", [] { return Arrive(4.0); }});
    list.push_back({"Info/doodle.wma", Music});
    return list;
}

} // namespace

int WriteSounds(const std::string& gameDir) {
    int failures = 0;
    for (const SoundFile& sound : Recipes()) {
        Samples samples = sound.make();
        Normalize(samples, sound.path == "Info/doodle.wma" ? 0.7 : 0.85);
        std::filesystem::path out = std::filesystem::path(gameDir) / sound.path;
        std::filesystem::create_directories(out.parent_path());
        std::string error = platform::EncodeSoundFile(out.string(), samples, kRate, 1);
        if (!error.empty()) {
            std::fprintf(stderr, "contentgen: %s: %s\n", out.string().c_str(), error.c_str());
            ++failures;
        }
    }
    return failures;
}

} // namespace cb::contentgen

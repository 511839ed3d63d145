// The browser build's sound readers: WAV and Ogg Vorbis files decoded whole to the mixer's stereo float.
// Plain C++ (no browser in them), so the native tests and fuzzers run them too.
#pragma once

#include "platform/audio.h"

#include <cstdint>
#include <string_view>

namespace cb::platform {

// The longest sound a reader decodes: ten minutes at the mix rate. The demo's longest is a few seconds; a
// file that claims more is refused rather than filling the page's memory.
inline constexpr int64_t kLongestSoundFrames = int64_t{10} * 60 * kMixRate;

// A WAV file (PCM 8, 16, 24 or 32 bits, or 32-bit float; any rate, mono or stereo) as stereo float at
// kMixRate; on failure the source is empty and error says why.
OpenedSound DecodeWav(std::string_view bytes);

// An Ogg Vorbis stream (any rate, mono or stereo) as stereo float at kMixRate. A stream cut short plays what
// it has; on failure the source is empty and error says why.
OpenedSound DecodeVorbis(std::string_view bytes);

// A sound file of either kind, told by its content (the content pack keeps each sound under the name the game
// asks for, whatever its format).
OpenedSound DecodeSoundBytes(std::string_view bytes);

} // namespace cb::platform

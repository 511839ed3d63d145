// The fuzzing oracle for memory read before it was written: AddressSanitizer alone sees no such read, so a
// target whose output is pixels runs each input twice, the memory malloc hands out filled with one byte the
// first time and another the second, and the pixels it drew must be the same.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace cb::fuzz {

// Whether fresh memory can be filled (a build with AddressSanitizer): the first call installs the fill
// and checks that it works, and aborts with the reason when the sanitizer does not fill memory as set up.
// False without AddressSanitizer: the targets then run once.
bool FreshMemoryCanBeFilled();

// What a run drew: one number for each frame or picture it made, as Session::Draw and the picture target
// note them.
std::vector<uint64_t>& DrawnThisRun();
// The number of a frame's bytes (FNV-1a).
uint64_t HashOfPixels(const void* bytes, size_t size, uint64_t seed = 14695981039346656037ull);

// Runs the target on the input twice, the second time with every fresh block of memory filled with another
// byte, and aborts (a finding) when the two runs drew different pixels or reached different ends. Returns
// what the target returned.
bool TwiceWithFreshMemoryFilled(bool (*run)(std::string_view), std::string_view input, const char* name);

} // namespace cb::fuzz

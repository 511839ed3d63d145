// Filling fresh memory through AddressSanitizer's allocator, and comparing two runs of a pixel target.
#include "oracle.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define CB_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CB_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef CB_ADDRESS_SANITIZER
// The sanitizer's own call (in every AddressSanitizer runtime, though not every compiler ships its header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));

// The sanitizer fills every block malloc hands out (not calloc's) with this byte, however large: the hook
// below knows a malloc'd block by it, and the first run of a pair sees it in whatever was left unwritten.
extern "C" const char* __asan_default_options() {
    return "malloc_fill_byte=190:max_malloc_fill_size=2147483647";
}
#endif

namespace cb::fuzz {

namespace {

constexpr unsigned char kSanitizerFill = 190;
constexpr unsigned char kSecondFill = 0x41;

// The byte fresh blocks get on top of the sanitizer's; 0 leaves them as the sanitizer filled them.
std::atomic<unsigned char> secondFill{0};

#ifdef CB_ADDRESS_SANITIZER
// Called for every block handed out. A block calloc hands out is cleared after this call (or was never
// written, when it comes fresh from the system: then it is not the sanitizer's byte at its ends), so only
// malloc's blocks are filled again.
void OnMalloc(const volatile void* block, size_t size) {
    const unsigned char fill = secondFill.load(std::memory_order_relaxed);
    if (fill == 0 || size == 0) return;
    auto* bytes = static_cast<unsigned char*>(const_cast<void*>(block));
    if (bytes[0] == kSanitizerFill && bytes[size - 1] == kSanitizerFill) std::memset(bytes, fill, size);
}
void OnFree(const volatile void*) {}
#endif

bool Install() {
#ifdef CB_ADDRESS_SANITIZER
    auto Fail = [](const char* why) {
        std::fprintf(stderr, "The fuzzing oracle for unwritten memory is not set up: %s\n", why);
        std::abort();
    };
    if (!__sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree))
        Fail("the malloc hook could not be installed");
    // A block large enough to come from the system on its own, and a small one from the sanitizer's pools.
    for (size_t size : {size_t{64}, size_t{4} << 20}) {
        auto* plain = static_cast<volatile unsigned char*>(std::malloc(size));
        const bool sanitizerFilled = plain[0] == kSanitizerFill && plain[size - 1] == kSanitizerFill;
        std::free(const_cast<unsigned char*>(plain));
        if (!sanitizerFilled)
            Fail("malloc's blocks are not filled with 190 (ASAN_OPTIONS overrides malloc_fill_byte or "
                 "max_malloc_fill_size)");
        secondFill = kSecondFill;
        auto* refilled = static_cast<volatile unsigned char*>(std::malloc(size));
        auto* cleared = static_cast<volatile unsigned char*>(std::calloc(1, size));
        secondFill = 0;
        const bool ok = refilled[0] == kSecondFill && refilled[size - 1] == kSecondFill && cleared[0] == 0 &&
                        cleared[size - 1] == 0;
        std::free(const_cast<unsigned char*>(refilled));
        std::free(const_cast<unsigned char*>(cleared));
        if (!ok) Fail("the second fill does not reach malloc's blocks, or reaches calloc's");
    }
    return true;
#else
    return false;
#endif
}

} // namespace

bool FreshMemoryCanBeFilled() {
    static const bool installed = Install();
    return installed;
}

std::vector<uint64_t>& DrawnThisRun() {
    static std::vector<uint64_t> drawn;
    return drawn;
}

uint64_t HashOfPixels(const void* bytes, size_t size, uint64_t seed) {
    uint64_t hash = seed;
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) {
        hash ^= p[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

bool TwiceWithFreshMemoryFilled(bool (*run)(std::string_view), std::string_view input, const char* name) {
    if (!FreshMemoryCanBeFilled()) return run(input);
    DrawnThisRun().clear();
    const bool firstReached = run(input);
    const std::vector<uint64_t> first = DrawnThisRun();
    DrawnThisRun().clear();
    secondFill = kSecondFill;
    const bool secondReached = run(input);
    secondFill = 0;
    const std::vector<uint64_t>& second = DrawnThisRun();
    if (first != second || firstReached != secondReached) {
        size_t at = 0;
        while (at < first.size() && at < second.size() && first[at] == second[at])
            ++at;
        std::fprintf(stderr,
                     "%s drew different pixels from the same input when fresh memory held other bytes: "
                     "picture %zu of %zu (then %zu) differs. Memory that was never written was drawn.\n",
                     name, at + 1, first.size(), second.size());
        std::abort();
    }
    DrawnThisRun().clear();
    return firstReached;
}

} // namespace cb::fuzz

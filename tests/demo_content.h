// For the tests that need the demo game the build lays out in build/game. Without it they are skipped on a
// developer's machine, but fail in CI (CI=true): there the content is always built, so a missing demo game
// means the build lost it, and a skip would hide that.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace cb::tests {

inline bool InContinuousIntegration() {
    const char* ci = std::getenv("CI");
    return ci && (std::string_view(ci) == "true" || std::string_view(ci) == "1");
}

} // namespace cb::tests

// Ends the test (or its SetUp) for want of the demo content: a skip, or a failure under CI=true. The message
// says what is missing, as a stream expression: CB_MISSING_CONTENT("no game at " << path).
#define CB_MISSING_CONTENT(message)                                                                          \
    do {                                                                                                     \
        if (::cb::tests::InContinuousIntegration()) {                                                        \
            FAIL() << message << " (CI=true: the build must lay out the demo game)";                         \
        } else {                                                                                             \
            GTEST_SKIP() << message;                                                                         \
        }                                                                                                    \
    } while (false)

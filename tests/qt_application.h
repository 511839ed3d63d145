// The one Qt application of the test program, made by the first test that needs real windows.
#pragma once

#include <QApplication>

namespace cb::tests {

inline void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "cb_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv); // lives until the process ends
    (void)app;
}

} // namespace cb::tests

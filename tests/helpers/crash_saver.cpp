// Saves the game and the settings over and over until it is killed, as a game would at every screen change;
// the kill test in tests/crash_test.cpp stops it with SIGKILL at random moments.
//
//   cb_crash_saver GAME_FOLDER
//
// Generation g of the saved game holds 40 screen records, each with two children, whose x positions are all
// g, so a reader can tell one save from another and a mixed or cut save from a whole one. The settings
// alternate between two sets of choices. Like the game, the saver first clears what an earlier run's cut
// writes left behind, then goes on from the generation it finds.
//
// On a fast disk a whole-file write takes microseconds, and kills at random moments would nearly always fall
// between writes. So this program is linked with its calls of write() wrapped (-Wl,--wrap=write, see the
// build): every write to a regular file puts down at most kPiece bytes, after a pause. Each save then spends
// most of its time inside its writes, where the kills are meant to land; the kill test checks that they did.
// Only this helper is linked so: the game writes at full speed. The helper needs neither Qt nor FFmpeg, so
// the two hundred starts cost little.
#include "saved_generation.h"

#include "flow/screenkeeper.h"
#include "flow/settings.h"
#include "objects/globals.h"
#include "platform/files.h"
#include "platform/services.h"
#include "platform/virtualtimers.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kPiece = 2048;
constexpr useconds_t kPauseUs = 5000;

// A message box of the game has no one to answer it here: its text goes to standard error.
class PrintedMessages : public cb::platform::MessageBoxes {
public:
    cb::platform::Answer Show(std::string_view, std::string_view text,
                              cb::platform::Buttons buttons) override {
        std::fprintf(stderr, "cb_crash_saver: %.*s\n", static_cast<int>(text.size()), text.data());
        return buttons == cb::platform::Buttons::Ok ? cb::platform::Answer::Ok : cb::platform::Answer::No;
    }
};

class NoShell : public cb::platform::Shell {
public:
    bool OpenUrl(std::string_view) override { return false; }
    void Beep() override {}
    bool AcquireSingleInstance(std::string_view) override { return true; }
};

} // namespace

extern "C" ssize_t __real_write(int fd, const void* data, size_t size);

// Every call of write() in this program, the file layer's included, comes here.
extern "C" ssize_t __wrap_write(int fd, const void* data, size_t size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return __real_write(fd, data, size);
    ::usleep(kPauseUs);
    return __real_write(fd, data, std::min(size, kPiece));
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    cb::platform::VirtualTimers timers;
    PrintedMessages messages;
    NoShell shell;
    cb::platform::Install(cb::platform::Services{&timers, &timers, &messages, &shell, nullptr});
    cb::platform::ConfigureGameFolder(argv[1]);
    cb::platform::Files().RemoveUnfinishedWrites();

    int g = 0;
    {
        cb::ScreenKeeper last;
        last.LoadGame("userdata.txt");
        if (const auto* first = last.Mementos().Find("screen0")) g = (*first)->m_nCurrentX;
    }
    // The test kills from now on. After every finished generation a byte follows, which the test may read
    // or not (the pipe does not block the saver).
    if (::write(1, "r", 1) != 1) return 3;
    ::fcntl(1, F_SETFL, ::fcntl(1, F_GETFL) | O_NONBLOCK);
    std::signal(SIGPIPE, SIG_IGN); // the test closes its end once it has what it waits for
    for (;;) {
        ++g;
        {
            std::ofstream source(std::string(argv[1]) + "/generation.txt",
                                 std::ios::binary | std::ios::trunc);
            source << cb::tests::Generation(g);
        }
        cb::platform::Files().Touched(std::string(argv[1]) + "/generation.txt");
        cb::ScreenKeeper keeper;
        keeper.LoadGame("generation.txt");
        keeper.SaveGame("userdata.txt");

        cb::DifficultyLevel = g % 2 ? "Hard" : "Easy";
        cb::PersonalizeOn = g % 2 == 1;
        cb::ColorDepth = g % 2 ? 16 : 32;
        cb::SaveOptions();
        cb::WriteSettingLine("GameMode.txt", g % 2 ? "Safe" : "Normal");
        [[maybe_unused]] auto ignored = ::write(1, "g", 1);
    }
}

// Saves the game and the settings over and over until it is killed, as a game would at every screen change;
// the kill test in tests/crash_test.cpp stops it with SIGKILL at random moments.
//
//   cb_crash_saver GAME_FOLDER
//
// Generation g of the saved game holds 40 screen records, each with two children, whose x positions are all
// g, so a reader can tell one save from another and a mixed or cut save from a whole one. The settings
// alternate between two sets of choices. Like the game, the saver first clears what an earlier run's cut
// writes left behind, then goes on from the generation it finds.
#include "saved_generation.h"

#include "flow/screenkeeper.h"
#include "flow/settings.h"
#include "objects/globals.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "text/convert.h"
#include "text/textfile.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    cb::platform::HeadlessPlatform platform;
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

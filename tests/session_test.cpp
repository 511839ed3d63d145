// The game session in a real Qt window on the game clock: a recorded session replayed by the headless
// player, the screenshot key, and the pause while the window is away.
#include "player.h"
#include "qt_application.h"
#include "small_game.h"

#include "flow/gamestart.h"
#include "flow/settings.h"
#include "objects/globals.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/qt/audio_qt.h"
#include "shell/session.h"
#include "text/trace.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <sstream>

namespace cb {
namespace {

namespace fs = std::filesystem;

using tests::EnsureApplication;

class SessionFixture : public ::testing::Test {
protected:
    SessionFixture() {
        EnsureApplication();
        fs::copy(dir.path(), before.path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    ~SessionFixture() override {
        ShutDownGame();
        session.reset();
        platform::InstallAudio(nullptr);
    }

    // Starts the game in its window on dir, as the program does after the start-up prompt.
    void Start(const std::string& recordFile = "") {
        platform::ConfigureGameFolder(dir.path());
        ReadMakerSettings();
        ReadSettings();
        SaveOptions();
        platform::InstallAudio(&audio);
        Tracer() = [this](std::string_view kind, std::string_view text) {
            if (kind == "screen")
                screens.push_back(std::to_string(qt.timers.NowMs() - launchedAt) + " " + std::string(text));
        };
        launchedAt = qt.timers.NowMs();
        GameSession::Options options;
        options.recordFile = recordFile;
        session = std::make_unique<GameSession>(qt, options);
        ASSERT_TRUE(session->Start([this] { ended = true; }));
        // Loaded, but no frame drawn yet: the progress window is still up and the game window not.
        EXPECT_TRUE(session->Progress().isVisible());
        EXPECT_FALSE(session->Window().isVisible());
        Run(120); // the first frame brings the window up and takes the progress away
        ASSERT_TRUE(session->Window().isVisible());
        EXPECT_FALSE(session->Progress().isVisible());
    }

    // Runs the event loop for ms of wall time (or until the game has ended).
    void Run(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (ended) loop.quit();
        });
        poll.start(5);
        loop.exec();
    }

    // A point of the 800 x 600 picture where the window shows it.
    QPointF At(int x, int y) {
        const platform::FrameViewport v = session->Window().Viewport();
        return QPointF(v.left + (x + 0.5) * v.width / 800.0, v.top + (y + 0.5) * v.height / 600.0);
    }
    void Move(int x, int y) {
        QMouseEvent event(QEvent::MouseMove, At(x, y), At(x, y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&session->Window(), &event);
    }
    void Press(int x, int y) {
        QMouseEvent event(QEvent::MouseButtonPress, At(x, y), At(x, y), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&session->Window(), &event);
    }
    void Key(int key, const QString& text = {}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&session->Window(), &event);
    }

    tests::TempDir dir;
    tests::SmallGame game{dir};
    tests::TempDir before; // the game folder as it was before the session
    player::KeptProgramSettings kept;
    platform::QtPlatform qt;
    platform::QtAudio audio;
    std::unique_ptr<GameSession> session;
    std::vector<std::string> screens;
    int64_t launchedAt = 0;
    bool ended = false;
};

TEST_F(SessionFixture, ARecordedSessionReplaysToTheSameScreensAndSavedGame) {
    tests::TempDir recordings;
    const std::string recording = recordings.path() + "/session.txt";
    Start(recording);
    // Into the room, back, the quit dialog and its Yes: real time between the inputs, moves on the way.
    for (int x = 100; x <= 150; x += 10)
        Move(x, x);
    Run(90);
    Press(150, 150);
    Run(260);
    for (int x = 300; x <= 640; x += 85)
        Move(x, 440);
    Run(130);
    Press(640, 440);
    Run(170);
    Key(Qt::Key_Escape, QString(QChar(27)));
    Run(110);
    Move(400, 300);
    Press(400, 300);
    Run(300);
    ASSERT_TRUE(ended) << "the quit dialog's Yes ends the game";
    session.reset();
    const std::string played = dir.Read("userdata.txt");
    ASSERT_NE(played, "<missing>");
    ASSERT_EQ(screens.size(), 3u);

    // The recording names its seed; the player replays it on the folder as it was.
    std::string script = recordings.Read("session.txt");
    const size_t at = script.find("--seed ");
    ASSERT_NE(at, std::string::npos) << script;
    std::string error;
    auto steps = player::ParseScript(script, error);
    ASSERT_TRUE(steps) << error << "\n" << script;
    player::Options options;
    options.gameDir = before.path();
    options.seed = static_cast<uint32_t>(std::stoul(script.substr(at + 7)));
    std::ostringstream trace, errors;
    player::Outcome outcome = player::Play(options, *steps, trace, errors);
    EXPECT_EQ(outcome.endReason, "exitgame") << errors.str();

    std::vector<std::string> replayed;
    std::istringstream lines(trace.str());
    for (std::string line; std::getline(lines, line);) {
        const size_t word = line.find(" screen ");
        if (word != std::string::npos) replayed.push_back(line.substr(0, word) + " " + line.substr(word + 8));
    }
    EXPECT_EQ(replayed, screens) << trace.str() << "\n" << script;
    EXPECT_EQ(before.Read("userdata.txt"), played);
}

TEST_F(SessionFixture, F12SavesTheFrameShownBesideTheGamesFiles) {
    Start();
    Key(Qt::Key_F12);
    const fs::path folder = fs::path(platform::Files().WritableFolder()) / "screenshots";
    ASSERT_TRUE(fs::is_directory(folder));
    std::vector<fs::path> shots;
    for (const auto& entry : fs::directory_iterator(folder))
        shots.push_back(entry.path());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].extension(), ".png");
    EXPECT_EQ(shots[0].filename().string().rfind("critterbet-", 0), 0u);
    auto picture = platform::Pictures().Load(shots[0].string());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 800);
    EXPECT_EQ(picture->At(150, 150) & 0xffffff, 0xff0000u); // the intro's red door
}

TEST_F(SessionFixture, AWindowLeftPausesGameTimeUnlessTheSettingSaysOff) {
    struct Case {
        const char* setting; // PauseWhenAway.txt, "" for none
        bool pauses;
    } cases[] = {{"", true}, {"Off", false}};
    for (const Case& c : cases) {
        if (*c.setting) game.File("\\PauseWhenAway.txt", {c.setting});
        ended = false;
        Start();
        // Away: the window is hidden (minimised, another window in front: the window reports the same).
        session->Window().hide();
        EXPECT_EQ(session->Paused(), c.pauses) << c.setting;
        const int64_t away = qt.timers.NowMs();
        Run(150);
        qt.timers.CatchUp();
        if (c.pauses)
            EXPECT_EQ(qt.timers.NowMs(), away);
        else
            EXPECT_GT(qt.timers.NowMs(), away);
        session->Window().show();
        session->SetActive(true); // the window manager gives the focus back
        EXPECT_FALSE(session->Paused());
        Run(100);
        qt.timers.CatchUp();
        EXPECT_GT(qt.timers.NowMs(), away) << "game time goes on once the window is back";
        ShutDownGame();
        session.reset();
    }
}

} // namespace
} // namespace cb

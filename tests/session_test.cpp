// The game session in a real Qt window on the game clock: a recorded session, a message box answered in it,
// replayed by the headless player from the files kept beside the recording; the screenshot key, and the
// pause while the window is away.
#include "player.h"
#include "qt_application.h"
#include "small_game.h"

#include "flow/gamestart.h"
#include "flow/notice.h"
#include "flow/settings.h"
#include "objects/globals.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/qt/audio_qt.h"
#include "shell/recorder.h"
#include "shell/session.h"
#include "text/trace.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <sys/resource.h>

namespace cb {
namespace {

namespace fs = std::filesystem;

using tests::EnsureApplication;

// What the game in its window and the headless player both trace. (Written files are named after folders of
// their own, and message boxes are seen only by the player.)
const std::set<std::string> kTracedAlike = {"screen", "cursor", "message", "sound", "tools"};

class SessionFixture : public ::testing::Test {
protected:
    SessionFixture() { EnsureApplication(); }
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
        // The events the headless player traces too, as its lines read, from the launch on.
        Tracer() = [this](std::string_view kind, std::string_view text) {
            if (kTracedAlike.count(std::string(kind)))
                events.push_back(std::to_string(qt.timers.NowMs() - launchedAt) + " " + std::string(kind) +
                                 " " + player::TraceText(kind, text, GamePath));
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
    player::KeptProgramSettings kept;
    platform::QtPlatform qt;
    platform::QtAudio audio;
    std::unique_ptr<GameSession> session;
    std::vector<std::string> events;
    int64_t launchedAt = 0;
    bool ended = false;
};

// The files beside the program that a game starts from (the Info tree is the game itself; the event log and
// the crash marker are written afresh by every start), with their bytes.
std::map<std::string, std::string> StartingFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && entry.path().extension() == ".txt" && name != "general.txt" &&
            name != "GameRunning.txt")
            files[name] = tests::ReadBytes(entry.path()).value_or("<unreadable>");
    }
    return files;
}

TEST_F(SessionFixture, ARecordedSessionReplaysFromItsStartingFilesToTheSameTraceAndSavedGame) {
    // The room has a lamp, and a child whose file is missing: every entry of the room brings up a message
    // box, which stays up a while before it is answered.
    game.File("\\Info\\Screens\\room1\\room1_children.txt",
              {"<CurrentDirectory>\\back.txt xpos_600 ypos_400",
               "<CurrentDirectory>\\lamp.txt xpos_300 ypos_100",
               "<CurrentDirectory>\\gone.txt xpos_100 ypos_100"});
    game.Lamp("\\Info\\Screens\\room1");
    std::vector<int64_t> boxesAt; // the game time of every message box, from the launch
    QTimer answering;
    answering.setInterval(20);
    QObject::connect(&answering, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("answerAt").isValid()) return;
        boxesAt.push_back(qt.timers.NowMs() - launchedAt);
        box->setProperty("answerAt", true);
        // Read for a moment, as a parent would: game time must stand still meanwhile.
        QTimer::singleShot(250, box, [this, box] {
            box->button(QMessageBox::Ok)->click();
            session->Window().activateWindow(); // as the window manager gives the game its focus back
        });
    });
    answering.start();

    // A first game lights the lamp: the next one starts from that saved game.
    Start();
    Press(150, 150);
    Run(200);
    Press(325, 125);
    Run(100);
    Key(Qt::Key_Escape, QString(QChar(27)));
    Run(100);
    Press(400, 300);
    Run(300);
    ASSERT_TRUE(ended) << "the first game did not end";
    session.reset();
    ASSERT_EQ(boxesAt.size(), 1u) << "the room's message box did not come up in the first game";

    // The recorded game: into the lit room (its box answered), back, the quit dialog and its Yes, with real
    // time and moves between the inputs.
    tests::TempDir recordings;
    const std::string recording = recordings.path() + "/session.txt";
    ended = false;
    boxesAt.clear();
    events.clear();
    const std::map<std::string, std::string> startedFrom = StartingFiles(dir.path());
    ASSERT_NE(startedFrom.count("userdata.txt"), 0u);
    ASSERT_NE(startedFrom.at("userdata.txt").find("lamp\r\non\r\n"), std::string::npos)
        << "the first game did not save the lit lamp";
    Start(recording);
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
    ASSERT_EQ(boxesAt.size(), 1u);
    const std::string played = dir.Read("userdata.txt");
    ASSERT_NE(played, "<missing>");
    // Intro, room, intro: game time went on after the box (it stands still only while the box is up).
    std::vector<int64_t> screensAt;
    for (const std::string& event : events)
        if (event.find(" screen ") != std::string::npos) screensAt.push_back(std::stoll(event));
    ASSERT_EQ(screensAt.size(), 3u);
    EXPECT_LT(screensAt[0], screensAt[1]);
    EXPECT_LT(screensAt[1], screensAt[2]);

    // The recording keeps the files the game started from beside it.
    EXPECT_EQ(StartingFiles(recording + ".start"), startedFrom);

    // Replayed by the headless player on the game alone and the kept files, with the seed the recording
    // names: the same events at the same game times, the box at its time, and the same saved game.
    const std::string script = recordings.Read("session.txt");
    const size_t at = script.find("--seed ");
    ASSERT_NE(at, std::string::npos) << script;
    // The box's answer stands before the input that brought it up: the player answers from its queue.
    EXPECT_NE(script.find("answer ok\npress 150 150\n"), std::string::npos) << script;
    tests::TempDir replay;
    fs::copy(fs::path(dir.path()) / "Info", fs::path(replay.path()) / "Info", fs::copy_options::recursive);
    for (const auto& kept : fs::directory_iterator(recording + ".start"))
        fs::copy_file(kept.path(), fs::path(replay.path()) / kept.path().filename());
    std::string error;
    auto steps = player::ParseScript(script, error);
    ASSERT_TRUE(steps) << error << "\n" << script;
    player::Options options;
    options.gameDir = replay.path();
    options.seed = static_cast<uint32_t>(std::stoul(script.substr(at + 7)));
    std::ostringstream trace, errors;
    player::Outcome outcome = player::Play(options, *steps, trace, errors);
    EXPECT_EQ(outcome.endReason, "exitgame") << errors.str();

    std::vector<std::string> replayed;
    std::vector<int64_t> replayedBoxes;
    std::istringstream lines(trace.str());
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        int64_t ms = 0;
        std::string kind;
        words >> ms >> kind;
        if (kind == "msgbox") replayedBoxes.push_back(ms);
        if (kTracedAlike.count(kind)) replayed.push_back(line);
    }
    EXPECT_EQ(replayed, events) << trace.str() << "\n" << script;
    EXPECT_EQ(replayedBoxes, boxesAt) << trace.str() << "\n" << script;
    EXPECT_EQ(replay.Read("userdata.txt"), played);
}

TEST_F(SessionFixture, F12SavesTheFrameShownWithNamesInTheOrderTaken) {
    Start();
    const fs::path folder = fs::path(platform::Files().WritableFolder()) / "screenshots";
    // Shots taken within one second: each new name sorts after every name before it.
    std::set<std::string> names;
    for (int shot = 0; shot < 3; ++shot) {
        Key(Qt::Key_F12);
        std::set<std::string> now;
        for (const auto& entry : fs::directory_iterator(folder))
            now.insert(entry.path().filename().string());
        ASSERT_EQ(now.size(), names.size() + 1)
            << "one file a shot, and nothing else (no temporary file left)";
        std::string added;
        for (const std::string& name : now)
            if (!names.count(name)) added = name;
        EXPECT_TRUE(names.empty() || added > *names.rbegin()) << added << " sorts before " << *names.rbegin();
        EXPECT_EQ(added.rfind("critterbet-", 0), 0u) << added;
        EXPECT_EQ(fs::path(added).extension(), ".png");
        names = now;
    }
    auto picture = platform::Pictures().Load((folder / *names.begin()).string());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 800);
    EXPECT_EQ(picture->At(150, 150) & 0xffffff, 0xff0000u); // the intro's red door
    ASSERT_TRUE(TheNotice);
    EXPECT_EQ(TheNotice->Text(), "") << "a screenshot that worked needs no notice";
}

TEST_F(SessionFixture, AScreenshotThatCannotBeWrittenSaysWhichFileAndWhyOverThePicture) {
    Start();
    // A file where the screenshots' folder should be.
    const fs::path folder = fs::path(platform::Files().WritableFolder()) / "screenshots";
    std::ofstream(folder) << "not a folder";
    Key(Qt::Key_F12);
    ASSERT_TRUE(TheNotice);
    EXPECT_NE(TheNotice->Text().find("Not saved: the screenshot " + folder.string()), std::string::npos)
        << TheNotice->Text();
    EXPECT_NE(TheNotice->Text().find("cannot be made"), std::string::npos) << TheNotice->Text();
    EXPECT_FALSE(TheNotice->Area(platform::Time().NowMs()).IsEmpty()) << "the notice is shown";
    EXPECT_EQ(tests::ReadBytes(folder), "not a folder");
}

TEST(Screenshots, ATemporaryFileIsRenamedOverOnlyWhenWhole) {
    EnsureApplication();
    tests::TempDir dir;
    QImage frame(800, 600, QImage::Format_RGB32);
    frame.fill(Qt::blue);
    const QDateTime taken = QDateTime::fromString("2026-12-17T09:30:05", Qt::ISODate);
    const QString folder = QString::fromStdString(dir.path() + "/shots");
    const Screenshot first = WriteScreenshot(frame, folder, taken);
    ASSERT_EQ(first.error, "");
    EXPECT_EQ(fs::path(first.path).filename(), "critterbet-2026-12-17-093005-01.png");
    EXPECT_EQ(fs::path(WriteScreenshot(frame, folder, taken).path).filename(),
              "critterbet-2026-12-17-093005-02.png");
    // A null frame cannot be written: the reason is given and no file is left, whole or cut.
    const Screenshot failed = WriteScreenshot(QImage(), folder, taken);
    EXPECT_NE(failed.error, "");
    EXPECT_FALSE(fs::exists(failed.path));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.toStdString()), fs::directory_iterator{}), 2);
}

TEST_F(SessionFixture, ARecordingThatCannotBeWrittenIsSaidOverThePictureAndTheGameGoesOn) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    Start("/dev/full");
    ASSERT_TRUE(TheNotice);
    EXPECT_NE(TheNotice->Text().find("cannot write the recording /dev/full: No space left on device"),
              std::string::npos)
        << TheNotice->Text();
    EXPECT_FALSE(fs::exists("/dev/full.start")) << "nothing is made beside a device";
    Move(150, 150);
    Run(100);
    EXPECT_FALSE(ended) << "the game goes on unrecorded";
}

TEST(Recorder, AWriteThatFailsMidSessionStopsTheRecordingOnceWithItsReasonAndKeepsWhatWasWritten) {
    tests::TempDir dir;
    const std::string path = dir.path() + "/session.txt";
    SessionRecorder recorder;
    std::vector<std::string> failures;
    recorder.onFailure = [&](const std::string& reason) { failures.push_back(reason); };
    ASSERT_TRUE(recorder.Open(path, 7, 0)) << recorder.Failure();
    recorder.Input(50, "move 1 2");
    const auto before = fs::file_size(path);
    // The disk fills up: a file may grow no further than it is now (a write past the limit fails with
    // EFBIG once the signal it would raise is ignored).
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit full = old;
    full.rlim_cur = before;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    for (int t = 100; t < 2000; t += 50)
        recorder.Input(t, "press 10 20");
    recorder.Close();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);

    ASSERT_EQ(failures.size(), 1u) << "said once, however many inputs follow";
    EXPECT_EQ(failures[0], std::strerror(EFBIG));
    EXPECT_EQ(recorder.Failure(), failures[0]);
    EXPECT_FALSE(recorder.IsRecording());
    const std::string kept = tests::ReadBytes(path).value_or("");
    EXPECT_EQ(kept.size(), before);
    EXPECT_NE(kept.find("wait 50\nmove 1 2\n"), std::string::npos) << kept;

    // A file that cannot be opened at all is a failure of Open, with its reason, and not a stopped recording.
    SessionRecorder missing;
    missing.onFailure = [&](const std::string& reason) { failures.push_back(reason); };
    EXPECT_FALSE(missing.Open(dir.path() + "/no such folder/session.txt", 1, 0));
    EXPECT_EQ(missing.Failure(), std::strerror(ENOENT));
    EXPECT_EQ(failures.size(), 1u);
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

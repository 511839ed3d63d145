// Tests of the event log: the severity filter, case-insensitive categories, fresh files per run, and a
// log that cannot be created.
#include "text/eventlog.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace cb {
namespace {

// Each test gets its own temporary folder as GamePath, so every log file is created there.
// TearDown releases the program-wide EventLog, which closes its file, and clears GamePath, so a
// test that installs the global log leaves nothing behind for the next.
class EventLogTest : public ::testing::Test {
protected:
    void SetUp() override { GamePath = dir.path(); }
    void TearDown() override {
        EventLog.reset();
        GamePath.clear();
    }

    tests::TempDir dir;
};

TEST_F(EventLogTest, WritesEntriesAtOrAboveTheThreshold) {
    struct Row {
        int16_t severity;
        bool written;
    };
    // The threshold given below is 10, so 10, 20 and 11 are written and 9, 0 and -1 are dropped.
    // The expected text is each written message followed by CR LF, in the order logged.
    const std::vector<Row> rows = {{10, true}, {9, false}, {20, true}, {0, false}, {-1, false}, {11, true}};
    TestingObject log;
    log.Initialize("general", "general.txt", nullptr, 10);
    std::string want;
    for (const Row &r : rows) {
        std::string message = "severity " + std::to_string(r.severity);
        log.LogEvent(message, r.severity, "general");
        if (r.written) want += message + "\r\n";
    }
    // Written through as they come: the file holds them before the log is released.
    EXPECT_EQ(dir.Read("general.txt"), want);
}

TEST_F(EventLogTest, CategoriesIgnoreCaseAndUnknownOnesAreDropped) {
    TestingObject log;
    log.Initialize("general", "general.txt", nullptr, 10);
    // "General" and "GENERAL" both reach the file registered as "general". "sound" was never
    // registered, so its entry goes nowhere and no sound.txt appears.
    log.LogEvent("capitalised", 10, "General");
    log.LogEvent("shouting", 10, "GENERAL");
    log.LogEvent("nobody listens", 20, "sound");
    EXPECT_EQ(dir.Read("general.txt"), "capitalised\r\nshouting\r\n");
    EXPECT_EQ(dir.Read("sound.txt"), "<missing>");
}

TEST_F(EventLogTest, InitializeStartsEmptyAndEachRunReplacesTheFile) {
    {
        // The inner block ends the first log's life, so the check after it sees the first run
        // complete. The second Initialize must then start the file again rather than append to it.
        TestingObject first;
        first.Initialize("general", "general.txt", nullptr, 10);
        EXPECT_EQ(dir.Read("general.txt"), "");
        first.LogEvent("first run", 20, "general");
    }
    EXPECT_EQ(dir.Read("general.txt"), "first run\r\n");
    TestingObject second;
    second.Initialize("general", "general.txt", nullptr, 10);
    second.LogEvent("second run", 20, "general");
    EXPECT_EQ(dir.Read("general.txt"), "second run\r\n");
}

TEST_F(EventLogTest, RegisterNewEventFileAddsACategoryWithItsOwnFile) {
    TestingObject log;
    log.Initialize("general", "general.txt", nullptr, 10);
    // The new category is registered with threshold 0, so a severity-0 entry is written to
    // puzzle.txt, while general's threshold of 10 drops the same severity. The expected puzzle.txt
    // shows that the new file opens with an "Initializing the Event Log" line.
    log.RegisterNewEventFile("Puzzle", "puzzle.txt", 0);
    log.LogEvent("traced", 0, "puzzle");
    log.LogEvent("not traced here", 0, "general");
    EXPECT_EQ(dir.Read("puzzle.txt"), "Initializing the Event Log\r\ntraced\r\n");
    EXPECT_EQ(dir.Read("general.txt"), "");
}

TEST_F(EventLogTest, ALogThatCannotBeCreatedLeavesLoggingHarmless) {
    // The game folder does not exist, so no log file can be opened. Initialize,
    // RegisterNewEventFile and LogEvent must all still return normally, and none of them may
    // create the folder.
    GamePath = dir.path() + "/no such folder";
    TestingObject log;
    log.Initialize("general", "general.txt", nullptr, 10);
    log.RegisterNewEventFile("other", "other.txt", 0);
    log.LogEvent("lost", 20, "general");
    log.LogEvent("lost too", 20, "other");
    EXPECT_FALSE(std::filesystem::exists(GamePath));
}

TEST_F(EventLogTest, TheGameLogIsReachedThroughTheProgramWideFunction) {
    // With no global log installed, this call must do nothing. The expected file then shows that
    // kTrace falls below the threshold of 10, while kWarning and kError reach it, and that the
    // category passed in capitals still matches.
    LogEvent("before the log exists", 20); // harmless
    EventLog = std::make_unique<TestingObject>();
    EventLog->Initialize("general", "general.txt", nullptr, 10);
    LogEvent("trace", kTrace);
    LogEvent("warning", kWarning);
    LogEvent("error", kError, "GENERAL");
    EventLog.reset(); // released at shutdown, which closes the file
    EXPECT_EQ(dir.Read("general.txt"), "warning\r\nerror\r\n");
}

TEST_F(EventLogTest, EchoPutsTheNewestEntryOnTopWhenFilesAreOff) {
    DebugTextBox box;
    TestingObject log;
    // The box is the echo target. With files switched off and echo on, the severity filter still
    // applies, so the 9 is dropped. Each new entry goes above the older ones, and general.txt is
    // created empty with nothing written to it.
    log.Initialize("general", "general.txt", &box, 10);
    log.fileSwitch = false;
    log.echoSwitch = true;
    log.LogEvent("older", 10, "general");
    log.LogEvent("dropped", 9, "general");
    log.LogEvent("newer", 10, "general");
    EXPECT_EQ(box.text, "newer\r\nolder\r\n");
    EXPECT_EQ(dir.Read("general.txt"), "");
}

} // namespace
} // namespace cb

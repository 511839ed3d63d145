// The event log: lines filtered by severity into one file per category.
#pragma once

#include "platform/files.h"
#include "text/keyed.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace cb {

// A debug text box that accepted entries can be echoed into (newest on top).
struct DebugTextBox {
    std::string text;
};

class TestingObject {
public:
    ~TestingObject();

    // Creates GamePath/fileName (replacing an older one, written empty) for the category.
    void Initialize(std::string_view category, std::string_view fileName, DebugTextBox* window, int16_t threshold);
    // Creates GamePath/fileName with the line "Initializing the Event Log" for the category.
    void RegisterNewEventFile(std::string_view category, std::string_view fileName, int16_t threshold);
    // Writes message when severity reaches the category's threshold; an unknown category drops it.
    void LogEvent(std::string_view message, int16_t severity, std::string_view category);

    bool fileSwitch = true;
    bool echoSwitch = false;

private:
    void Register(std::string_view category, std::string_view fileName, int16_t threshold);

    KeyedCollection<std::shared_ptr<platform::TextStream>> files_;
    KeyedCollection<int16_t> thresholds_;
    KeyedCollection<DebugTextBox*> windows_;
};

// The game's log while a game runs; nullptr otherwise.
extern std::unique_ptr<TestingObject> EventLog;

// Logs through EventLog when there is one.
void LogEvent(std::string_view message, int16_t severity, std::string_view category = "general");

inline constexpr int16_t kTrace = 0;
inline constexpr int16_t kWarning = 10;
inline constexpr int16_t kError = 20;

} // namespace cb

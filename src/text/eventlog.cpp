// The event log: severity-filtered lines, written through as they come so a crash keeps them.
#include "text/eventlog.h"

namespace cb {

std::unique_ptr<TestingObject> EventLog;

TestingObject::~TestingObject() {
    for (auto& entry : files_)
        if (entry.value) entry.value->Close();
}

void TestingObject::Register(std::string_view category, std::string_view fileName, int16_t threshold) {
    // A log that cannot be created leaves the game running without it: the category then has no file.
    std::shared_ptr<platform::TextStream> stream =
        platform::Files().Open(GamePath + "/" + std::string(fileName), platform::OpenMode::Replace);
    files_.Set(category, stream);
    thresholds_.Set(category, threshold);
}

void TestingObject::Initialize(std::string_view category, std::string_view fileName, DebugTextBox* window,
                               int16_t threshold) {
    Register(category, fileName, threshold);
    if (window) windows_.Set(category, window);
}

void TestingObject::RegisterNewEventFile(std::string_view category, std::string_view fileName, int16_t threshold) {
    Register(category, fileName, threshold);
    if (auto* stream = files_.Find(category); stream && *stream) (*stream)->WriteLine("Initializing the Event Log");
}

void TestingObject::LogEvent(std::string_view message, int16_t severity, std::string_view category) {
    const int16_t* threshold = thresholds_.Find(category);
    if (!threshold || severity < *threshold) return;
    if (fileSwitch) {
        if (auto* stream = files_.Find(category); stream && *stream) (*stream)->WriteLine(message);
    } else if (echoSwitch) {
        if (auto* window = windows_.Find(category); window && *window)
            (*window)->text = std::string(message) + "\r\n" + (*window)->text;
    }
}

void LogEvent(std::string_view message, int16_t severity, std::string_view category) {
    if (EventLog) EventLog->LogEvent(message, severity, category);
}

} // namespace cb

#pragma once
// zdarzenia.txt: one line per event, appended and flushed at once:
// local time in ISO 8601 with its UTC offset, TAB, event, TAB, value, TAB,
// the log's name. A failure to write is reported once, until a line goes
// down again; recording never waits on it.
#include <chrono>
#include <functional>
#include <string>

namespace pom {

inline const std::string EventRecordName = "zdarzenia.txt";

// "2026-12-12T14:05:07+01:00".
std::string isoLocalTime(std::chrono::system_clock::time_point moment);

class EventRecord {
public:
    using Report = std::function<void(const std::string& message)>;
    EventRecord(std::string path, Report report) : m_path(std::move(path)), m_report(std::move(report)) {}

    void write(const std::string& time, const std::string& event, const std::string& value,
               const std::string& logName);

private:
    std::string m_path;
    Report m_report;
    bool m_failing = false;
};

} // namespace pom

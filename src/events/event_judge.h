#pragma once
// Which readings make an event: an alarm only after N readings in a row out
// of the band, its end only once a reading is back inside by the hysteresis,
// silence after M cycles without a reply. Pure: the caller feeds each cycle.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datetime.h"

namespace pom {

enum class EventKind {
    AlarmHigh, AlarmLow, AlarmEnd, Silent, ReadingsBack, ClockStep,
    Start, Stop, Pause, Resume, DeviceLost, DeviceBack, Acknowledged, CommandFailed,
};

// The name written to zdarzenia.txt and passed to the command.
const char* eventName(EventKind kind);

struct Event {
    EventKind kind;
    std::string value;  // the reading as read, the clock's step, or empty
};

struct JudgeSettings {
    int readings = 3;         // N
    double hysteresis = 0.2;  // degrees
    int silence = 2;          // M
};

// One cycle's reading and the alarm fields as they were read with it.
struct Reading {
    std::optional<double> number;  // none when the text is no number
    std::string text;              // as read
    bool alarmOn = false;
    std::optional<double> upper;   // none when the field does not convert
    std::optional<double> lower;
};

class EventJudge {
public:
    explicit EventJudge(JudgeSettings settings = {}) : m_settings(settings) {}
    void setSettings(JudgeSettings settings) { m_settings = settings; }

    std::vector<Event> reading(const Reading& r);
    std::vector<Event> noReply();

    enum class Alarm { None, High, Low };
    Alarm alarm() const { return m_alarm; }
    bool silent() const { return m_silentCycles >= m_settings.silence; }

private:
    void judge(double value, double upper, std::optional<double> lower, std::vector<Event>& out,
               const std::string& text);

    JudgeSettings m_settings;
    Alarm m_alarm = Alarm::None;
    int m_highRun = 0;
    int m_lowRun = 0;
    int m_silentCycles = 0;
    std::optional<double> m_upper;  // the last thresholds that converted
    std::optional<double> m_lower;
};

// The wall clock against the steady one between two cycles.
constexpr double ClockStepLimitSeconds = 2.0;

class ClockStepWatch {
public:
    // The step in seconds (wall minus steady) when it is beyond the limit.
    std::optional<double> observe(DateTime wall, std::int64_t steadyMs);
    void reset() { m_last.reset(); }

private:
    struct Mark {
        DateTime wall;
        std::int64_t steadyMs;
    };
    std::optional<Mark> m_last;
};

// "+3600.0": the step as a value, in seconds.
std::string stepText(double seconds);

} // namespace pom

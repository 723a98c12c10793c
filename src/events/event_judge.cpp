/*
 * Gives each event kind its record name and holds the judging state of one recording. reading
 * turns a replied cycle into events, and judge applies the threshold runs and the hysteresis.
 * noReply counts cycles without a reply. ClockStepWatch compares the wall clock's advance with the
 * steady clock's between two consecutive observations. stepText formats the resulting step.
 */
#include "event_judge.h"

#include <cmath>
#include <cstdio>

namespace pom {

const char* eventName(EventKind kind)
{
    switch (kind) {
    case EventKind::AlarmHigh: return "alarm-high";
    case EventKind::AlarmLow: return "alarm-low";
    case EventKind::AlarmEnd: return "alarm-end";
    case EventKind::Silent: return "silent";
    case EventKind::ReadingsBack: return "readings-back";
    case EventKind::ClockStep: return "clock-step";
    case EventKind::Start: return "start";
    case EventKind::Stop: return "stop";
    case EventKind::Pause: return "pause";
    case EventKind::Resume: return "resume";
    case EventKind::DeviceLost: return "device-lost";
    case EventKind::DeviceBack: return "device-back";
    case EventKind::Acknowledged: return "acknowledged";
    case EventKind::CommandFailed: return "command-failed";
    }
    return "";
}

std::vector<Event> EventJudge::reading(const Reading& r)
{
    std::vector<Event> out;
    // A reply after silence reports readings-back first and clears the count.
    if (silent())
        out.push_back({EventKind::ReadingsBack, r.text});
    m_silentCycles = 0;
    // Thresholds are replaced only when they convert, so a field being edited is judged against
    // its last good value.
    if (r.upper)
        m_upper = r.upper;
    if (r.lower)
        m_lower = r.lower;
    if (!r.alarmOn) {
        // Switched off during an excursion: it ends here, so every alarm has its end.
        if (r.number) {
            if (m_alarm != Alarm::None)
                out.push_back({EventKind::AlarmEnd, r.text});
            m_alarm = Alarm::None;
            m_highRun = m_lowRun = 0;
        }
        return out;
    }
    // As the reading field's colours: without an upper threshold nothing is
    // judged; a text that is no number neither counts nor breaks a run.
    if (r.number && m_upper)
        judge(*r.number, *m_upper, m_lower, out, r.text);
    return out;
}

void EventJudge::judge(double value, double upper, std::optional<double> lower, std::vector<Event>& out,
                       const std::string& text)
{
    const double h = m_settings.hysteresis;
    // Example: upper 30, hysteresis 0.2. A high alarm ends at 29.8 or below, so 29.9 keeps it. The
    // value < upper test keeps 30 high when hysteresis is 0.
    if (m_alarm == Alarm::High && value < upper && value <= upper - h)
        m_alarm = Alarm::None, out.push_back({EventKind::AlarmEnd, text});
    else if (m_alarm == Alarm::Low && lower && value > *lower && value >= *lower + h)
        m_alarm = Alarm::None, out.push_back({EventKind::AlarmEnd, text});
    if (m_alarm != Alarm::None)
        return;
    const bool high = value >= upper;
    // High wins, so a value never counts toward both runs even when the thresholds cross.
    const bool low = !high && lower && value <= *lower;
    // Any other reading resets a run. Example with readings 3: 31, 31, 31 against upper 30 gives
    // alarm-high on the third.
    m_highRun = high ? m_highRun + 1 : 0;
    m_lowRun = low ? m_lowRun + 1 : 0;
    if (m_highRun >= m_settings.readings) {
        m_alarm = Alarm::High;
        out.push_back({EventKind::AlarmHigh, text});
    } else if (m_lowRun >= m_settings.readings) {
        m_alarm = Alarm::Low;
        out.push_back({EventKind::AlarmLow, text});
    }
    if (m_alarm != Alarm::None)
        m_highRun = m_lowRun = 0;
}

std::vector<Event> EventJudge::noReply()
{
    // Silent is returned only when the count reaches M. Capping keeps silent() true without
    // repeating. Example with M 2: the second miss gives silent; a third is capped back to 2 and
    // gives nothing.
    if (++m_silentCycles == m_settings.silence)
        return {{EventKind::Silent, ""}};
    if (m_silentCycles > m_settings.silence)
        m_silentCycles = m_settings.silence;
    return {};
}

std::optional<double> ClockStepWatch::observe(DateTime wall, std::int64_t steadyMs)
{
    const std::optional<Mark> last = m_last;
    m_last = Mark{wall, steadyMs};
    // The first observation after a reset only stores its mark.
    if (!last)
        return std::nullopt;
    // Example: wall moved 3600 s while steady moved 1000 ms gives a step of 3599.0, beyond the 2 s
    // limit.
    const double wallMs = (wall - last->wall) * MsPerDay;
    const double step = (wallMs - static_cast<double>(steadyMs - last->steadyMs)) / 1000.0;
    if (std::fabs(step) > ClockStepLimitSeconds)
        return step;
    return std::nullopt;
}

std::string stepText(double seconds)
{
    char text[32];
    // Always signed with one decimal, so a backward step reads as "-3600.0".
    std::snprintf(text, sizeof text, "%+.1f", seconds);
    return text;
}

} // namespace pom

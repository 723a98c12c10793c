/*
 * Links the session's callbacks to the judge, the clock watch, the event file and the command
 * runner. observed, stateChanged, acknowledged and commandFailed each take the recursive mutex and
 * turn what they see into events. For each event, publish writes it to the record, queues a
 * command job when a command is set, and hands it to the listener, all under that lock, so every
 * consumer sees one order. The runner's failure callback comes back in through commandFailed,
 * which publishes a command-failed event that is recorded but not queued.
 */
#include "event_hub.h"

#include <cstdio>
#include <filesystem>

#include "number_text.h"

namespace pom {

// m_record's initializer reads m_parts; this works because m_parts is declared, and so
// initialized, first.
EventHub::EventHub(EventHubParts parts)
    : m_parts(std::move(parts)),
      m_record((std::filesystem::path(m_parts.folder) / EventRecordName).string(), m_parts.report),
      m_judge(m_parts.conf.judge)
{
    // Filled in here so publish can call wallNow without a check.
    if (!m_parts.wallNow)
        m_parts.wallNow = [] { return std::chrono::system_clock::now(); };
    // With no command there is no runner, so publish queues nothing and runner() returns null.
    if (!m_parts.conf.command.empty())
        m_runner = std::make_unique<CommandRunner>(
            m_parts.conf.command, m_parts.folder,
            [this](const std::string& event, const std::string& what) { commandFailed(event, what); },
            m_parts.steady, m_parts.commandsInBackground);
}

std::string EventHub::logPath() const
{
    const std::string name = m_parts.logName ? m_parts.logName() : std::string();
    const std::filesystem::path path(name);
    // A relative log name is taken against the working folder.
    return path.is_absolute() ? name : (std::filesystem::path(m_parts.folder) / path).string();
}

std::string EventHub::field(Ctl control) const
{
    return m_parts.fields ? m_parts.fields->text(control) : std::string();
}

void EventHub::publish(const Event& event)
{
    // One timestamp serves both the record line and POMIAROWNIK_TIME.
    const std::string time = isoLocalTime(m_parts.wallNow());
    const std::string logName = m_parts.logName ? m_parts.logName() : std::string();
    // The record gets only the log's file name, while the command gets the full path from logPath.
    m_record.write(time, eventName(event.kind), event.value,
                   std::filesystem::path(logName).filename().string());
    // Skipping command-failed keeps a failing command from being run again for its own failure.
    if (m_runner && event.kind != EventKind::CommandFailed) {
        m_runner->submit(CommandJob{eventName(event.kind),
                                    {{"POMIAROWNIK_EVENT", eventName(event.kind)},
                                     {"POMIAROWNIK_VALUE", event.value},
                                     {"POMIAROWNIK_LOW", field(Ctl::Edit5)},
                                     {"POMIAROWNIK_HIGH", field(Ctl::Edit4)},
                                     {"POMIAROWNIK_TIME", time},
                                     {"POMIAROWNIK_LOG", logPath()},
                                     {"POMIAROWNIK_MODEL", m_parts.model ? m_parts.model() : ""},
                                     {"POMIAROWNIK_PORT", m_parts.port ? m_parts.port() : ""}}});
    }
    if (m_listener)
        m_listener(event);
}

void EventHub::observed(const CycleObservation& seen)
{
    std::lock_guard lock(m_mutex);
    // The clock is checked on every cycle, reply or not, before the reply's own events.
    if (const auto step = m_clock.observe(seen.readAt, seen.steadyMs))
        publish({EventKind::ClockStep, stepText(*step)});
    if (!seen.replied) {
        // Without a reply only silence is counted; the judge's thresholds and runs stay as they
        // were.
        for (const Event& event : m_judge.noReply())
            publish(event);
        return;
    }
    // Set only by a Failed state, so each loss gets exactly one device-back, carrying the first
    // reading's text.
    if (m_deviceLost) {
        m_deviceLost = false;
        publish({EventKind::DeviceBack, seen.text});
    }
    const Reading reading{seen.number, seen.text, seen.alarmOn, ThresholdNumber(seen.upperText),
                          ThresholdNumber(seen.lowerText)};
    for (const Event& event : m_judge.reading(reading))
        publish(event);
}

// Start, pause, resume and stop as the operator or a signal asked; an error
// that ended the worker is the thermometer lost, once, until a reply again.
void EventHub::stateChanged(SessionState state, const std::string& error)
{
    std::lock_guard lock(m_mutex);
    const SessionState before = m_state;
    m_state = state;
    // Only from Idle: a fresh judge and clock, so runs, silence and the last mark of an earlier
    // recording do not carry over.
    if (state == SessionState::Measuring && before == SessionState::Idle) {
        m_judge = EventJudge(m_parts.conf.judge);
        m_clock.reset();
        publish({EventKind::Start, ""});
    } else if (state == SessionState::Measuring && m_paused) {
        // Only after a pause: a retry after a log or port error is none.
        m_paused = false;
        publish({EventKind::Resume, ""});
    } else if (state == SessionState::Failed) {
        // Repeated failures with no reply in between publish nothing more.
        if (!m_deviceLost)
            publish({EventKind::DeviceLost, error});
        m_deviceLost = true;
    } else if ((state == SessionState::Pausing || state == SessionState::Paused)
               && before == SessionState::Measuring) {
        // Pausing then Paused publishes once, since the second change no longer comes from
        // Measuring.
        m_paused = true;
        publish({EventKind::Pause, ""});
    } else if (state == SessionState::Ended && before != SessionState::Idle) {
        // A session ended without ever leaving Idle gives no stop.
        publish({EventKind::Stop, ""});
    }
}

void EventHub::acknowledged()
{
    std::lock_guard lock(m_mutex);
    publish({EventKind::Acknowledged, ""});
}

void EventHub::commandFailed(const std::string& event, const std::string& what)
{
    // Reached from the runner's poll, after the runner has released its own lock.
    std::lock_guard lock(m_mutex);
    const std::string message = "Polecenie dla zdarzenia " + event + ": " + what;
    if (m_parts.commandReport)
        m_parts.commandReport(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
    // The value names the event, so the record shows whose command failed.
    publish({EventKind::CommandFailed, event + ": " + what});
}

} // namespace pom

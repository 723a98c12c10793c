#pragma once
// Every event of a recording, judged, recorded and handed to the command
// the same way whichever front end records: the session tells it each cycle
// and each change of state. Safe to call from the worker and the driving
// thread at once; lines reach zdarzenia.txt and the command in event order.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "command_runner.h"
#include "controls.h"
#include "event_conf.h"
#include "event_judge.h"
#include "event_record.h"
#include "recording_session.h"

namespace pom {

struct EventHubParts {
    EventConf conf;
    std::string folder;  // the working folder, in full
    // Read when an event happens: the log's name as held, the thermometer's
    // model and its port.
    std::function<std::string()> logName;
    std::function<std::string()> model;
    std::function<std::string()> port;
    // The threshold fields, read for each command as they are then; used
    // only on the threads the hub is called on.
    Controls* fields = nullptr;
    // A fault to show, once: zdarzenia.txt cannot be written.
    std::function<void(const std::string& message)> report;
    // A command that failed, each time; stderr when empty.
    std::function<void(const std::string& message)> commandReport = {};
    std::function<std::chrono::system_clock::time_point()> wallNow = {};
    CommandRunner::Steady steady = {};
    bool commandsInBackground = true;
};

class EventHub final : public SessionObserver {
public:
    // After the record and the command got it; under the hub's lock, so it
    // must not call the hub back.
    using Listener = std::function<void(const Event& event)>;

    explicit EventHub(EventHubParts parts);
    // The command thread goes first: it reports into the hub.
    ~EventHub() override { m_runner.reset(); }
    EventHub(const EventHub&) = delete;
    EventHub& operator=(const EventHub&) = delete;
    void onEvent(Listener listener) { m_listener = std::move(listener); }

    void observed(const CycleObservation& seen) override;
    void stateChanged(SessionState state, const std::string& error) override;
    // The operator has seen the alarm or the silence.
    void acknowledged();

    // Null when no command is set.
    CommandRunner* runner() { return m_runner.get(); }

private:
    void publish(const Event& event);
    void commandFailed(const std::string& event, const std::string& what);
    std::string logPath() const;
    std::string field(Ctl control) const;

    EventHubParts m_parts;
    EventRecord m_record;
    std::unique_ptr<CommandRunner> m_runner;
    Listener m_listener;
    std::recursive_mutex m_mutex;
    EventJudge m_judge;
    ClockStepWatch m_clock;
    SessionState m_state = SessionState::Idle;
    bool m_deviceLost = false;
    bool m_paused = false;  // by the operator or a signal
};

} // namespace pom

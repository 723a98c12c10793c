#pragma once
// The recorder without a window: the window's start, discovery and
// recording session, driven by signals instead of buttons.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "channel.h"
#include "cycle_state.h"
#include "discovery.h"
#include "event_hub.h"
#include "events.h"
#include "log_file.h"
#include "options.h"
#include "panel.h"
#include "recording_session.h"
#include "regional.h"
#include "report.h"
#include "samples.h"
#include "serial_port.h"
#include "settings_state.h"

namespace pom::rec {

enum ExitStatus : int {
    StoppedBySignal = 0,
    NoThermometer = 1,
    UsageOrSettings = 2,
    LogNotStarted = 3,
};

// The slices of the run state the libraries work on, as the window has them.
struct RecState : RecordingState, SettingsState {};

struct RecServices {
    SerialPort& port;
    Clock& clock;
    RegionalFormats formats;
    Report& report;
    Events& events;
};

class Recorder {
public:
    // On the main thread, in the folder it records in.
    Recorder(RecServices services, RecOptions options);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Records until a signal ends it; the process's exit status.
    int run();

private:
    std::optional<int> prepare();
    std::optional<int> discover();
    void startMeasuring();
    int serve();
    int stop(int signal);
    void reload();
    // The window's refusal of a settings file, as one line; nothing when it loads.
    std::optional<std::string> load(Panel& into, CycleState& cycle);
    void sessionChanged(SessionState state, const std::string& error);
    void logged(const std::string& line);
    void noteChanged(const std::string& note);
    void retryInACycle();
    std::unique_ptr<EventHub> makeEvents();

    RecServices m_s;
    RecOptions m_options;
    RecState m_state;
    Panel m_panel;
    AxisChart m_chart;
    Collaborators m_with{m_s.port, m_panel, m_chart, m_s.clock, m_s.formats};
    QuietDialogs m_dialogs;
    std::unique_ptr<EventHub> m_events;  // before the session, which tells it
    std::unique_ptr<RecordingSession> m_session;
    bool m_reloadPending = false;
    std::optional<FoundDevice> m_found;  // its port stays open until the end
    std::optional<std::int64_t> m_retryAtMs;  // steady clock
    std::string m_lastTrouble;
    std::atomic<bool> m_logTrouble{false};
    bool m_stdoutTaking = true;  // the worker's own: only logged() reads and writes it
};

} // namespace pom::rec

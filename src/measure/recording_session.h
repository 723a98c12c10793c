#pragma once
// One recording session: the worker thread, the gate that holds it at safe
// points, and the crossing through which it reaches the window. Every call
// is made on the UI thread, which must also call serve() when asked to (the
// wake function) so the worker's window calls and state changes get through.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "crossing.h"
#include "cycle.h"
#include "pause_gate.h"
#include "ui_queue.h"

namespace pom {

enum class SessionState {
    Idle,         // not started yet
    Measuring,
    Pausing,      // asked to pause; the worker is still putting its line down
    Paused,       // held at a safe point: the log is closed
    HoldingLine,  // held after the log failed; that line goes in first on resume
    Failed,       // the worker ended by an error, the log closed; resume starts it anew
    Ended,
};

// What hears each cycle and each change of state: the events both front
// ends judge and record the same way.
class SessionObserver {
public:
    virtual ~SessionObserver() = default;
    // Where beep runs.
    virtual void observed(const CycleObservation& seen) = 0;
    // On the thread that drives the session.
    virtual void stateChanged(SessionState state, const std::string& error) = 0;
};

// What a session records with; all of it must outlive the session.
struct SessionParts {
    RecordingState& state;
    Collaborators with;  // the window's own controls and chart: the session crosses to them
    std::function<void()> beep;  // the no-reply signal, run on the UI thread
    int replyWaitMs = ReplyWaitMs;
    // How long stop() waits for a port call that does not return.
    int stopTimeoutMs = 10000;
    // Each line once it is in the log; run where beep runs.
    std::function<void(const std::string& line)> logged = {};
    // Controls, chart, beep and logged that are safe on any thread are used
    // by the worker directly: a front end without widgets is then not woken
    // for every read of a setting. Only the session's own state changes
    // still cross to the thread that serves it.
    bool worksOnAnyThread = false;
    SessionObserver* observer = nullptr;
    // The window's copy of its controls' texts and check marks, which the
    // worker reads instead of asking the window; null: it asks.
    const ControlMirror* mirror = nullptr;
};

class RecordingSession {
public:
    // A state change, with the error behind it (empty when there is none).
    using Listener = std::function<void(SessionState state, const std::string& error)>;

    // wake is called from any thread: the UI thread should call serve() soon.
    explicit RecordingSession(SessionParts parts, std::function<void()> wake = {});
    // Waits for the worker to end, however long that takes: after a stop()
    // that gave up, end the process rather than destroy the session.
    ~RecordingSession();
    RecordingSession(const RecordingSession&) = delete;
    RecordingSession& operator=(const RecordingSession&) = delete;

    SessionState state() const { return m_state; }
    void onChange(Listener listener) { m_listener = std::move(listener); }
    // The cycle talks to gate, which must pass every call on to gate().
    // Before start() only.
    void interpose(RunGate& gate) { m_cycleGate = &gate; }
    RunGate& gate() { return m_gate; }

    // Idle: starts the worker.
    void start();
    // Measuring: Paused at once when the worker is outside its log section,
    // else Pausing until it has left it.
    void pause();
    // Pausing, Paused, HoldingLine, Failed: measuring again; after Failed
    // the worker is started anew and the counts go on.
    void resume();
    // Any state: no query is sent and no line logged after it returns. The
    // line in hand is always finished; true once the worker has ended. false
    // when it stayed in a port call beyond stopTimeoutMs: it is abandoned
    // with the log closed, and the caller must end the process.
    bool stop();
    // The interval fields changed: the wait in progress follows them.
    void intervalChanged() { m_gate.nudge(); }

    // Runs the worker's window calls and notes where it stands.
    void serve();
    // For drivers and tests, which may wait for anything: done() is also
    // looked at every couple of milliseconds. The program itself waits only
    // in stop(), on the worker's own notices.
    bool serveUntil(const std::function<bool()>& done, int timeoutMs);

private:
    void launch();
    void run();
    void settle();
    void holdLine(const std::string& message);
    void change(SessionState state, const std::string& error = {});
    CycleEnv& env();
    // The call as the worker makes it: directly, or on the serving thread.
    template <typename Arg>
    std::function<void(const Arg&)> onWorkerWith(std::function<void(const Arg&)> call)
    {
        if (!call || m_parts.worksOnAnyThread)
            return call;
        return [this, call = std::move(call)](const Arg& arg) { m_ui.call([&call, &arg] { call(arg); }); };
    }

    SessionParts m_parts;
    std::function<void()> m_wake;
    UiQueue m_ui;
    std::atomic<bool> m_awaitingLogExit{false};  // a pause waits for the line to go down
    PauseGate m_gate;
    CrossingDisplay m_display{m_ui, m_parts.with.controls, m_parts.with.chart, m_parts.mirror};
    RunGate* m_cycleGate = &m_gate;
    std::unique_ptr<CycleEnv> m_env;
    Listener m_listener;
    SessionState m_state = SessionState::Idle;
    bool m_stopping = false;

    std::thread m_thread;
    std::atomic<bool> m_finished{false};
    std::mutex m_failureMutex;
    std::string m_failure;  // what ended the worker, if anything did
};

} // namespace pom

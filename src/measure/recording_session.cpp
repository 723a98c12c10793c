#include "recording_session.h"

#include <chrono>
#include <exception>

namespace pom {

namespace {
// How often stop() looks at the clock while it serves the worker.
constexpr int StopSliceMs = 50;
constexpr int ServeRecheckMs = 2;
}

RecordingSession::RecordingSession(SessionParts parts, std::function<void()> wake)
    : m_parts(std::move(parts)),
      m_wake(std::move(wake)),
      m_ui(m_wake),
      m_gate([this] {
          m_ui.notify();
          // Only a pause waits for the worker to leave its log section; every
          // other change of the gate is made by the serving thread itself, so
          // a recording cycle does not wake it for nothing.
          if (m_wake && m_awaitingLogExit)
              m_wake();
      })
{
    m_ui.bindToCurrentThread();
}

RecordingSession::~RecordingSession()
{
    if (!m_thread.joinable())
        return;
    m_gate.stop();
    while (!m_ui.drainUntil([this] { return m_finished.load(); }, 1000)) {
    }
    m_thread.join();
}

CycleEnv& RecordingSession::env()
{
    if (!m_env) {
        SessionParts& p = m_parts;
        CycleHooks hooks{
            {},
            [this](const std::string& message) { m_ui.call([this, &message] { holdLine(message); }); },
        };
        if (p.worksOnAnyThread) {
            hooks.beep = p.beep;
            if (p.observer)
                hooks.observed = [this](const CycleObservation& seen) { m_parts.observer->observed(seen); };
        } else {
            // A sample's writes reach the window as one task, and the no-reply
            // signal and the events' judgement go with them: the worker does
            // not wait for the window.
            if (p.beep)
                hooks.beep = [this] { m_display.later(m_parts.beep); };
            if (p.observer) {
                hooks.observed = [this](const CycleObservation& seen) {
                    m_display.later([this, seen] { m_parts.observer->observed(seen); });
                };
                hooks.observeWithDisplay = true;
            }
            hooks.shown = [this] { m_display.hand(); };
        }
        hooks.logged = onWorkerWith(p.logged);
        const Collaborators with = p.worksOnAnyThread ? p.with : p.with.through(m_display.controls(), m_display.chart());
        m_env = std::make_unique<CycleEnv>(CycleEnv{p.state, with, *m_cycleGate, std::move(hooks), p.replyWaitMs});
    }
    return *m_env;
}

void RecordingSession::start()
{
    if (m_state != SessionState::Idle)
        return;
    launch();
    change(SessionState::Measuring);
}

void RecordingSession::launch()
{
    env();
    m_display.forgetAxis();
    m_finished = false;
    m_thread = std::thread([this] { run(); });
}

void RecordingSession::run()
{
    std::string failure;
    try {
        MeasurementLoop(*m_env);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // What the last steps wrote, before a stop or an error, still reaches the window.
    try {
        m_display.hand();
    } catch (const std::exception& error) {
        if (failure.empty())
            failure = error.what();
    }
    if (!failure.empty()) {
        std::lock_guard lock(m_failureMutex);
        m_failure = failure;
    }
    m_finished = true;
    m_ui.notify();
    if (m_wake)
        m_wake();
}

void RecordingSession::pause()
{
    if (m_state != SessionState::Measuring)
        return;
    m_awaitingLogExit = true;
    m_gate.pause();
    // Once paused, the gate lets no one into the log section: if the worker
    // is not in it now, it is at a safe point already.
    change(m_gate.inLogSection() ? SessionState::Pausing : SessionState::Paused);
}

void RecordingSession::resume()
{
    if (m_state != SessionState::Pausing && m_state != SessionState::Paused
        && m_state != SessionState::HoldingLine && m_state != SessionState::Failed)
        return;
    if (m_state == SessionState::Failed) {
        m_gate.restart();
        launch();
    } else {
        m_gate.resume();
    }
    change(SessionState::Measuring);
}

bool RecordingSession::stop()
{
    if (m_state == SessionState::Ended)
        return true;
    m_stopping = true;
    if (m_thread.joinable()) {
        m_gate.stop();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_parts.stopTimeoutMs);
        // The line in hand always goes down whole; only a port call that
        // does not come back is given up.
        while (!m_ui.drainUntil([this] { return m_finished.load(); }, StopSliceMs)) {
            if (std::chrono::steady_clock::now() >= giveUp && !m_gate.inLogSection())
                return false;
        }
        m_thread.join();
        // The worker's last posted calls, before the end is told.
        m_ui.drain();
    }
    change(SessionState::Ended);
    return true;
}

void RecordingSession::serve()
{
    m_ui.drain();
    settle();
}

bool RecordingSession::serveUntil(const std::function<bool()>& done, int timeoutMs)
{
    // A caller may wait for anything (a file's lines, a port's queries), so
    // its condition is also looked at now and then.
    return m_ui.drainUntil([&] {
        settle();
        return done();
    }, timeoutMs, ServeRecheckMs);
}

void RecordingSession::settle()
{
    if (m_stopping)
        return;
    if (m_thread.joinable() && m_finished) {
        m_thread.join();
        std::string failure;
        {
            std::lock_guard lock(m_failureMutex);
            failure.swap(m_failure);
        }
        change(SessionState::Failed, failure);
        return;
    }
    if (m_state == SessionState::Pausing && !m_gate.inLogSection())
        change(SessionState::Paused);
}

// On the UI thread, while the worker waits in its call: it goes on to hold
// at its next checkpoint, with the log closed.
void RecordingSession::holdLine(const std::string& message)
{
    if (m_stopping)
        return;
    m_gate.pause();
    change(SessionState::HoldingLine, message);
}

void RecordingSession::change(SessionState state, const std::string& error)
{
    if (state == m_state && error.empty())
        return;
    m_state = state;
    m_awaitingLogExit = state == SessionState::Pausing;
    if (m_parts.observer)
        m_parts.observer->stateChanged(state, error);
    if (m_listener)
        m_listener(state, error);
}

} // namespace pom

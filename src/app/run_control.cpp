#include "run_control.h"

#include <QMetaObject>
#include <cstdio>
#include <cstdlib>

#include "discovery.h"
#include "discovery_progress.h"
#include "errors.h"
#include "time_window.h"

namespace pom {

namespace {
// What a press acts on; the English ones are the design's synonyms.
const std::string Connect1 = "&Połącz", Connect2 = "&Connect";
const std::string Measure1 = "&Mierz", Measure2 = "&Measure";
const std::string Hold1 = "&Wstrzymaj", Hold2 = "&Hold";
}

namespace {

// A worker stuck in a port call still uses the recorder's state, so nothing
// may be destroyed under it: the process ends without running destructors or
// exit handlers. Nothing is lost by that: the log is closed (port calls happen
// only outside its section), settings are written only on request, and the
// system releases the port with the process.
[[noreturn]] void endProcessNow()
{
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace

RunControl::RunControl(RunControlEnv env)
    : m_env(std::move(env)),
      m_session(sessionParts(),
                [this] {
                    QMetaObject::invokeMethod(&m_context, [this] { m_session.serve(); },
                                              Qt::QueuedConnection);
                })
{
    if (!m_env.abandon)
        m_env.abandon = &endProcessNow;
    m_session.onChange([this](SessionState state, const std::string& error) { sessionChanged(state, error); });
}

SessionParts RunControl::sessionParts()
{
    SessionParts parts{m_env.state, m_env.with, [this] { m_env.dialogs.beep(); }};
    parts.observer = m_env.observer;
    parts.mirror = m_env.mirror;
    return parts;
}

RunControl::~RunControl()
{
    if (!m_session.stop())
        m_env.abandon();
}

void RunControl::OpenCommClick()
{
    const std::string caption = m_env.with.controls.text(Ctl::OpenComm);
    if (caption == Connect1 || caption == Connect2)
        Connect();
    else if (caption == Measure1 || caption == Measure2)
        StartMeasuring();
    else if (caption == Hold1 || caption == Hold2)
        Pause();
    else
        Resume();
}

void RunControl::Connect()
{
    // The scan holds the window: a busy cursor and the port being tried.
    DiscoveryProgress progress(m_env.dialogs, m_env.discoveryOver);
    RunView found = m_env.view;
    DiscoveryEnv env{m_env.state, m_env.with, progress, [this] { FreezeTimeAxis(m_env.with.chart); },
                     [&progress](int portNumber) { progress.attempt(portNumber); }};
    // The port stays open from the moment a thermometer answered, even if the
    // header then fails.
    env.onFound = [&found](const FoundDevice& device) { found.device = device; };
    try {
        DiscoverDevice(env);
    } catch (...) {
        show(found);
        throw;
    }
    show(found);
}

void RunControl::StartMeasuring()
{
    RecorderState& s = m_env.state;
    // An earlier run's recording left in the log is never written into.
    RequireLogOfThisRun(s);
    if (s.PortHandle == 0) {
        m_env.dialogs.message("Niewłaściwa nazwa portu lub jest on aktywny ", "Uwaga !");
        return;
    }
    // Everything the worker reads first is in place before it starts.
    s.StartTime = m_env.with.clock.now();
    RunView measuring = m_env.view;
    measuring.session = SessionState::Measuring;
    measuring.recorded = true;
    show(measuring);
    m_env.with.chart.setTitle("Wykres z dnia " + formatDate(m_env.with.clock.now(), m_env.with.formats) + "  " +
                              m_env.with.controls.text(Ctl::Edit6));
    StartTimeWindow(m_env.with.chart, m_env.with.clock);
    m_session.start();
}

// The caption answers at once; "Plik" waits until the worker has put its
// line down, which the session reports.
void RunControl::Pause()
{
    m_session.pause();
    showSession(m_session.state() == SessionState::Pausing ? SessionState::Pausing : SessionState::Paused);
}

void RunControl::Resume()
{
    m_session.resume();
    showSession(SessionState::Measuring);
}

void RunControl::Zakocz1Click()
{
    if (!m_env.dialogs.confirm("Zakończenie pomiaru i zamknięcie aplikacji?", "Confirm"))
        return;
    if (!m_session.stop()) {
        m_env.abandon();
        return;
    }
    if (m_env.view.device) {
        m_env.with.port.closeHandle(m_env.state.PortHandle);
        m_env.view.device.reset();
    }
    m_env.quit();
}

void RunControl::windowClosing()
{
    if (!m_session.stop())
        m_env.abandon();
}

// Every change the session makes is drawn; after a log failure or an error
// the operator sees why once the worker's call, if any, has returned.
void RunControl::sessionChanged(SessionState state, const std::string& error)
{
    if (state == SessionState::Idle || state == SessionState::Ended)
        return;
    showSession(state);
    if (!error.empty())
        later([this, error] { m_env.dialogs.error(withFullStop(error)); });
}

void RunControl::show(RunView next)
{
    PresentRun(m_env.with.controls, next, m_env.view);
    m_env.view = std::move(next);
}

void RunControl::showSession(SessionState state)
{
    RunView next = m_env.view;
    next.session = state;
    show(std::move(next));
}

void RunControl::later(std::function<void()> task)
{
    QMetaObject::invokeMethod(&m_context, std::move(task), Qt::QueuedConnection);
}

} // namespace pom

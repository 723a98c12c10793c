#pragma once
// The main button and Exit: connect, measure, pause, resume, each press
// acting on the button's caption, and the worker that measures. It keeps the
// run's view and draws it after every press and every change of the session.
#include <QObject>
#include <functional>
#include <memory>

#include "chart.h"
#include "controls.h"
#include "dialogs.h"
#include "recorder_state.h"
#include "recording_session.h"
#include "regional.h"
#include "run_view.h"
#include "serial_port.h"

class QWidget;

namespace pom {

struct RunControlEnv {
    RecorderState& state;
    Collaborators with;
    Dialogs& dialogs;
    // The run as the window shows it; the run control is its only writer.
    // It outlives the run control, so the events still name the device found
    // while the worker stops.
    RunView& view;
    std::function<void()> quit;  // the application's end request
    // Ends the process at once, with code 0, when a port call is abandoned.
    std::function<void()> abandon;
    // Hears every cycle and change of state: the events.
    SessionObserver* observer = nullptr;
    // Where the port being tried is shown during discovery; may be null.
    QWidget* discoveryOver = nullptr;
    // The controls' copy the worker reads; null: it asks the window.
    const ControlMirror* mirror = nullptr;
};

class RunControl {
public:
    explicit RunControl(RunControlEnv env);
    ~RunControl();

    void OpenCommClick();
    void Zakocz1Click();
    // The window is closing: stop the worker before any control goes away.
    void windowClosing();
    // An interval field changed: the wait in progress follows it.
    void intervalChanged() { m_session.intervalChanged(); }

    SessionState sessionState() const { return m_session.state(); }
    const RunView& view() const { return m_env.view; }

private:
    SessionParts sessionParts();
    void Connect();
    void StartMeasuring();
    void Pause();
    void Resume();
    void sessionChanged(SessionState state, const std::string& error);
    void show(RunView next);
    // The view with the session in state.
    void showSession(SessionState state);
    void later(std::function<void()> task);

    RunControlEnv m_env;
    QObject m_context;  // queued calls die with it
    RecordingSession m_session;
};

} // namespace pom

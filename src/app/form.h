#pragma once
// The main window: it builds its widgets and keeps them to itself, owns the
// program's state and the controllers that act on it, and passes each
// handler, by the design's name, to the controller whose work it is.
#include <QMainWindow>
#include <exception>
#include <functional>
#include <memory>

#include "chart_model.h"
#include "collaborators.h"
#include "controls.h"
#include "datetime.h"
#include "dialogs.h"
#include "form_controls.h"
#include "form_widgets.h"
#include "recorder_state.h"
#include "regional.h"
#include "run_view.h"
#include "serial_port.h"

namespace pom {

class ChartCommands;
class FileCommands;
class OptionsControl;
class Printer;
class RunControl;
class WindowEvents;

// What the window works with but does not own, so tests can stand in for it.
struct FormServices {
    Dialogs& dialogs;
    SerialPort& port;
    Clock& clock;
    RegionalFormats formats;
    // Ends the process with code 0 when a port call is abandoned at exit;
    // empty for the real thing.
    std::function<void()> abandon = {};
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // The client area below the menu bar.
    static constexpr int ClientWidth = 625;
    static constexpr int ClientHeight = 465;

    // Builds the controls at their design values, then runs FormCreate.
    explicit TForm1(FormServices services, QWidget* parent = nullptr);
    ~TForm1() override;

    RecorderState& state() { return m_state; }
    ChartModel& chartModel() { return m_chartModel; }
    Controls& controls() { return m_controls; }
    WindowEvents& events() { return *m_events; }
    Dialogs& dialogs() { return m_services.dialogs; }
    const FormServices& services() const { return m_services; }
    QLabel* unnamedLabel() const { return m_w.unnamedLabel; }
    // The run as the window shows it.
    const RunView& run() const { return m_run; }

    // A handler ended by an error reports it and leaves done what it had done.
    void runHandler(void (TForm1::*handler)());

    // The main button and "Zakończ" (the run control).
    void OpenCommClick();
    void Zakocz1Click();
    // The options (the options control).
    void CheckBox1Click();
    void ColorBox1Change();
    void CheckBox2Click();
    void Edit1Change();
    void Edit2Change();
    // "Otwórz", "Zapisuj jako" and "Zapis ustawień" (the file commands).
    void Otwrz1Click();
    void Zapisz1Click();
    void Button1Click();
    // "Drukuj" (the chart commands) and "O programie...".
    void Drukuj1Click();
    void Oprogramie1Click();
    // A replayed log is being followed as it grows.
    bool following() const;

    // The current printer, which the print dialog sets up.
    Printer& printer();
    // While set, an error of a handler that the program set off by changing a
    // control is kept here for that code to raise, rather than reported.
    void keepHandlerErrors(std::exception_ptr* into) { m_keptError = into; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void connectHandlers();
    void connectOptions();
    // A handler the program can set off by changing a control.
    void runOption(void (TForm1::*handler)());

    // form_layout.cpp
    void createControls();
    void createMenus();

    FormServices m_services;
    RecorderState m_state;
    ChartModel m_chartModel;
    ControlMirror m_mirror;  // what the worker reads of the controls: outlives them
    FormWidgets m_w;
    RunView m_run;
    FormControls m_controls{*this, m_w};
    // What the run control and the file commands work with, named once.
    Collaborators m_with{m_services.port, m_controls, m_chartModel, m_services.clock, m_services.formats};
    std::unique_ptr<WindowEvents> m_events;    // before the run control, which tells it
    std::unique_ptr<RunControl> m_runControl;  // after the controls: it goes first
    std::unique_ptr<OptionsControl> m_options;
    std::unique_ptr<FileCommands> m_files;
    std::unique_ptr<ChartCommands> m_chartCommands;
    bool m_centred = false;
    std::exception_ptr* m_keptError = nullptr;
};

} // namespace pom

#include "form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

#include <QCheckBox>

#include "about.h"
#include "accessibility.h"
#include "chart_commands.h"
#include "chart_interaction.h"
#include "chart_view.h"
#include "colour_box.h"
#include "error_report.h"
#include "field_marks.h"
#include "file_commands.h"
#include "form_controls.h"
#include "keep_log.h"
#include "log_file.h"
#include "options_control.h"
#include "print.h"
#include "run_control.h"
#include "window_events.h"

namespace pom {

TForm1::TForm1(FormServices services, QWidget* parent)
    : QMainWindow(parent), m_services(services)
{
    setWindowTitle(QStringLiteral("Pomiarownik"));
    createControls();
    createMenus();
    applyAccessibility(m_w);
    // Before any handler is connected: a handler that the worker hears of
    // finds the copy already current.
    m_controls.mirrorInto(m_mirror);
    m_events = std::make_unique<WindowEvents>(
        m_state, m_controls, [this] { return m_run.device ? m_run.device->model : std::string(); },
        m_services.dialogs, *m_w.Edit3, *this);
    RunControlEnv run{m_state, m_with, m_services.dialogs, m_run, [] { QCoreApplication::exit(0); },
                      m_services.abandon, &m_events->observer()};
    run.discoveryOver = m_w.Chart1;
    run.mirror = &m_mirror;
    m_runControl = std::make_unique<RunControl>(std::move(run));
    m_options = std::make_unique<OptionsControl>(
        OptionsEnv{m_state, m_controls, m_chartModel, [this] { m_runControl->intervalChanged(); }});
    m_files = std::make_unique<FileCommands>(FileCommandsEnv{m_state, m_with, m_services.dialogs, *m_w.Chart1});
    m_chartCommands = std::make_unique<ChartCommands>(m_services.dialogs, m_controls, *m_w.Chart1);
    connectHandlers();
    runHandler(&TForm1::FormCreate);
}

TForm1::~TForm1()
{
    // The worker and the follower use the controls and the chart: they stop
    // before those go.
    m_runControl.reset();
    m_events.reset();
    m_files.reset();
    m_chartCommands.reset();
    // The view refers to the model, which goes before the child widgets do.
    delete m_w.Chart1;
}

void TForm1::runHandler(void (TForm1::*handler)())
{
    runReported(m_services.dialogs, [this, handler] { (this->*handler)(); });
}

void TForm1::runOption(void (TForm1::*handler)())
{
    if (!m_keptError)
        return runHandler(handler);
    try {
        (this->*handler)();
    } catch (...) {
        if (!*m_keptError)
            *m_keptError = std::current_exception();
    }
}

void TForm1::connectHandlers()
{
    const auto command = [this](QAction* item, void (TForm1::*handler)()) {
        connect(item, &QAction::triggered, this, [this, handler] { runHandler(handler); });
    };
    const auto press = [this](QPushButton* button, void (TForm1::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { runHandler(handler); });
    };
    press(m_w.OpenComm, &TForm1::OpenCommClick);
    press(m_w.Button1, &TForm1::Button1Click);
    command(m_w.Zakocz1, &TForm1::Zakocz1Click);
    command(m_w.Otwrz1, &TForm1::Otwrz1Click);
    command(m_w.Zapisz1, &TForm1::Zapisz1Click);
    command(m_w.Drukuj1, &TForm1::Drukuj1Click);
    command(m_w.Oprogramie1, &TForm1::Oprogramie1Click);
    connectOptions();
    const auto chartCommand = [this](auto signal, void (ChartCommands::*act)()) {
        connect(m_w.Chart1->interaction(), signal, this,
                [this, act] { runReported(m_services.dialogs, [this, act] { (m_chartCommands.get()->*act)(); }); });
    };
    chartCommand(&ChartInteraction::saveImageRequested, &ChartCommands::saveImage);
    chartCommand(&ChartInteraction::statisticsRequested, &ChartCommands::showStatistics);
    chartCommand(&ChartInteraction::exportCsvRequested, &ChartCommands::exportCsv);
}

// The options act at once; a field the cycle cannot convert is marked until it can.
void TForm1::connectOptions()
{
    markFieldsAsTheyChange(m_w);
    const auto on = [this](auto* sender, auto signal, void (TForm1::*handler)()) {
        connect(sender, signal, this, [this, handler] { runOption(handler); });
    };
    on(m_w.CheckBox1, &QCheckBox::toggled, &TForm1::CheckBox1Click);
    on(m_w.CheckBox2, &QCheckBox::toggled, &TForm1::CheckBox2Click);
    // The operator's pick only: setting the selection from code fires nothing.
    on(m_w.ColorBox1, &QComboBox::activated, &TForm1::ColorBox1Change);
    on(m_w.Edit1, &QLineEdit::textChanged, &TForm1::Edit1Change);
    on(m_w.Edit2, &QLineEdit::textChanged, &TForm1::Edit2Change);
}

void TForm1::OpenCommClick()
{
    m_files->endFollowing();
    const bool idle = m_runControl->sessionState() == SessionState::Idle;
    m_runControl->OpenCommClick();
    // A recording that starts shows live dates, and its own range from the start.
    if (idle && m_runControl->sessionState() != SessionState::Idle)
        m_w.Chart1->setCalendar(ChartCalendar{});
}

void TForm1::Zakocz1Click() { m_runControl->Zakocz1Click(); }
void TForm1::CheckBox1Click() { m_options->CheckBox1Click(); }
void TForm1::ColorBox1Change() { m_options->ColorBox1Change(); }
void TForm1::CheckBox2Click() { m_options->CheckBox2Click(); }
void TForm1::Edit1Change() { m_options->Edit1Change(); }
void TForm1::Edit2Change() { m_options->Edit2Change(); }
void TForm1::Otwrz1Click() { m_files->Otwrz1Click(); }
void TForm1::Zapisz1Click() { m_files->Zapisz1Click(); }
void TForm1::Button1Click() { m_files->Button1Click(); }
void TForm1::Drukuj1Click() { m_chartCommands->Drukuj1Click(); }
void TForm1::Oprogramie1Click() { ShowAbout(m_services.dialogs); }
bool TForm1::following() const { return m_files->following(); }
Printer& TForm1::printer() { return m_chartCommands->printer(); }

void TForm1::closeEvent(QCloseEvent* event)
{
    // No question: the worker is stopped and the program ends.
    m_files->endFollowing();
    m_runControl->windowClosing();
    QMainWindow::closeEvent(event);
}

void TForm1::FormCreate()
{
    m_controls.setEnabled(Ctl::OpenComm, true);
    m_state.SampleCount = 0;
    // System menu and minimise only: no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // A recording left from the last run is kept, never emptied.
    CreateDefaultLogKeepingRecording(m_state);
    m_controls.setText(Ctl::Form, WindowCaption(m_state.LogFileName));
}

void TForm1::showEvent(QShowEvent* event)
{
    // Centred on the screen at the first show; the design position is ignored.
    if (!m_centred && !event->spontaneous()) {
        m_centred = true;
        if (QScreen* shown = screen()) {
            const QRect area = shown->availableGeometry();
            move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frameGeometry().size(), area)
                     .topLeft());
        }
    }
    QMainWindow::showEvent(event);
}

} // namespace pom

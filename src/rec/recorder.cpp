#include "recorder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "discovery.h"
#include "errors.h"
#include "interval.h"
#include "keep_log.h"
#include "settings.h"
#include "start_error.h"
#include "time_window.h"

namespace pom::rec {

namespace {

const std::string Module = "pomiarownik-rec";
constexpr int StopGiveUpMs = 9500;

// A signal that ends the start before recording begins.
struct StopRequested {
    int signal;
};

// The settings file as the window's start reads it; the refusal names this
// step's place in the module, as the window's report names its own.
void LoadSettingsStep(Panel& into, CycleState& cycle)
{
    LoadSettings(into, cycle.IntervalWait);
}

} // namespace

Recorder::Recorder(RecServices services, RecOptions options)
    : m_s(std::move(services)), m_options(std::move(options)), m_dialogs([this](const std::string& text) {
          m_s.report.say(text);
      })
{
    // As the window's interval fields: a change is stored and the wait in
    // progress follows it.
    m_panel.onTextChanged([this](Ctl control, const std::string& text) {
        IntervalFieldChanged(m_state, control, text);
        if (m_session && (control == Ctl::Edit1 || control == Ctl::Edit2))
            m_session->intervalChanged();
    });
    m_chart.onNoteChanged([this](const std::string& note) { noteChanged(note); });
    SessionParts parts{m_state, m_with, {}};
    parts.logged = [this](const std::string& line) { logged(line); };
    parts.worksOnAnyThread = true;
    m_events = makeEvents();
    parts.observer = m_events.get();
    // A hanging port call is given up a little before the window's 10 s, so
    // that the whole stop, signal to exit, keeps within them.
    parts.stopTimeoutMs = StopGiveUpMs;
    m_session = std::make_unique<RecordingSession>(std::move(parts), [this] { m_s.events.wake(); });
    m_session->onChange([this](SessionState state, const std::string& error) { sessionChanged(state, error); });
}

Recorder::~Recorder()
{
    m_session.reset();
    m_events.reset();
    if (m_found)
        m_s.port.closeHandle(m_state.PortHandle);
}

int Recorder::run()
{
    try {
        if (const auto status = prepare())
            return *status;
        if (const auto status = discover())
            return *status;
    } catch (const StopRequested& stop) {
        m_s.report.say(std::string(signalName(stop.signal)) + ": koniec przed rozpoczęciem pomiaru");
        return StoppedBySignal;
    }
    if (m_reloadPending)
        reload();
    startMeasuring();
    return serve();
}

std::optional<int> Recorder::prepare()
{
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(SettingsFileDefaultName, ec))) {
        try {
            WriteDesignSettings();
        } catch (const Error& error) {
            m_s.report.say("Nie zapisano config.kvt: " + withFullStop(error.what()));
            return UsageOrSettings;
        }
        m_s.report.say("Brak config.kvt: zapisano ustawienia domyślne");
    }
    if (const auto refusal = load(m_panel, m_state)) {
        m_s.report.say(*refusal);
        return UsageOrSettings;
    }
    try {
        // A recording left in zrx1.txt is kept under its time, never emptied.
        CreateDefaultLogKeepingRecording(m_state);
    } catch (const Error& error) {
        m_s.report.say("Nie można założyć dziennika " + DefaultLogName + ": " + withFullStop(error.what()));
        return LogNotStarted;
    }
    return std::nullopt;
}

std::optional<std::string> Recorder::load(Panel& into, CycleState& cycle)
{
    try {
        LoadSettingsStep(into, cycle);
        return std::nullopt;
    } catch (const std::exception& error) {
        const auto step = reinterpret_cast<const void*>(&LoadSettingsStep);
        return applicationErrorText(errorKind(error), Module, moduleOffset(step), error.what());
    }
}

std::optional<int> Recorder::discover()
{
    DiscoveryEnv env{m_state, m_with, m_dialogs,
                     [this] { FreezeTimeAxis(m_chart); },
                     [this](int) {
                         // A scan takes minutes: a stop is heard between two ports.
                         while (const auto event = m_s.events.pendingSignal()) {
                             if (event->kind == Events::Kind::Stop)
                                 throw StopRequested{event->signal};
                             m_reloadPending = true;
                         }
                     },
                     m_options.port, [this](const FoundDevice& device) { m_found = device; }};
    try {
        DiscoverDevice(env);
    } catch (const Error& error) {
        // Found, but the header did not go into the log.
        m_s.report.say("Nie można założyć dziennika " + DefaultLogName + ": " + withFullStop(error.what()));
        return LogNotStarted;
    }
    if (!m_found) {
        m_s.report.say(m_options.port < 0 ? "Urządzenie nie odpowiada"
                                          : "Urządzenie nie odpowiada na COM" + std::to_string(m_options.port));
        return NoThermometer;
    }
    m_s.report.say("Znaleziono " + m_found->name());
    return std::nullopt;
}

// As the window's "Mierz": the start time, the chart's title and first time
// window, then the worker.
void Recorder::startMeasuring()
{
    m_state.SampleCount = 0;
    m_state.StartTime = m_s.clock.now();
    m_chart.setTitle("Wykres z dnia " + formatDate(m_s.clock.now(), m_s.formats) + "  " + m_panel.text(Ctl::Edit6));
    StartTimeWindow(m_chart, m_s.clock);
    m_session->start();
    std::error_code ec;
    const auto log = std::filesystem::absolute(DefaultLogName, ec);
    m_s.report.say("Pomiar trwa, zapis do " + (ec ? DefaultLogName : log.string()));
}

int Recorder::serve()
{
    for (;;) {
        int timeoutMs = -1;
        if (m_retryAtMs)
            timeoutMs = static_cast<int>(std::max<std::int64_t>(0, *m_retryAtMs - m_s.clock.steadyMs()));
        const Events::Event event = m_s.events.wait(timeoutMs);
        switch (event.kind) {
        case Events::Kind::Stop:
            return stop(event.signal);
        case Events::Kind::Reload:
            reload();
            break;
        case Events::Kind::Serve:
            m_session->serve();
            break;
        case Events::Kind::TimedOut:
            break;
        }
        if (m_retryAtMs && m_s.clock.steadyMs() >= *m_retryAtMs) {
            m_retryAtMs.reset();
            m_session->resume();
        }
    }
}

int Recorder::stop(int signal)
{
    m_s.report.say(std::string(signalName(signal)) + ": kończę pomiar");
    if (!m_session->stop()) {
        // As the window's close: the log is closed by now, the port call is
        // given up and the system releases the port with the process.
        m_s.report.say("Wywołanie portu nie wróciło; dziennik zamknięty, koniec bez czekania na port");
        std::fflush(nullptr);
        std::_Exit(StoppedBySignal);
    }
    if (m_found) {
        m_s.port.closeHandle(m_state.PortHandle);
        m_found.reset();
    }
    m_s.report.say("Pomiar zakończony, wierszy w dzienniku: " + std::to_string(m_state.SampleCount));
    return StoppedBySignal;
}

// SIGHUP: config.kvt as if its fields had been typed into the window. It is
// read whole first, so one that would be refused changes nothing.
void Recorder::reload()
{
    m_reloadPending = false;
    Panel candidate;
    CycleState scratch;
    candidate.onTextChanged([&scratch](Ctl control, const std::string& text) {
        IntervalFieldChanged(scratch, control, text);
    });
    if (const auto refusal = load(candidate, scratch)) {
        m_s.report.say("SIGHUP: config.kvt pominięty, pomiar trwa z dotychczasowymi ustawieniami: " + *refusal);
        return;
    }
    m_panel.takeSettings(candidate);
    m_s.report.say("SIGHUP: wczytano config.kvt");
}

void Recorder::sessionChanged(SessionState state, const std::string& error)
{
    if (state == SessionState::HoldingLine) {
        const bool continuing = m_logTrouble.exchange(true);
        if (!continuing || error != m_lastTrouble)
            m_s.report.say("Błąd dziennika: " + withFullStop(error) + " Wiersz czeka, próba co cykl.");
        m_lastTrouble = error;
        retryInACycle();
    } else if (state == SessionState::Failed) {
        m_s.report.say("Pomiar przerwany błędem: " + withFullStop(error) + " Wznowienie za cykl.");
        retryInACycle();
    }
}

// pomiarownik.conf beside config.kvt; a bad line is said and its default used.
std::unique_ptr<EventHub> Recorder::makeEvents()
{
    const EventConfRead conf = readEventConf(EventConfName);
    for (const std::string& problem : conf.problems)
        m_s.report.say(problem);
    std::error_code ec;
    const auto folder = std::filesystem::current_path(ec);
    return std::make_unique<EventHub>(EventHubParts{
        conf.conf, folder.string(), [this] { return m_state.LogFileName; },
        [this] { return m_found ? m_found->model : std::string(); }, [this] { return m_state.PortName; },
        &m_panel, [this](const std::string& message) { m_s.report.say(message); },
        [this](const std::string& message) { m_s.report.say(message); }});
}

// The cycle's own length: the reply wait and the interval wait.
void Recorder::retryInACycle()
{
    const std::int32_t waitMs = LoadInterval(m_state, &CycleState::IntervalWait);
    m_retryAtMs = m_s.clock.steadyMs() + IntervalAllowance + std::max<std::int32_t>(waitMs, 0);
}

// On the worker, once the line is in the log.
void Recorder::logged(const std::string& line)
{
    if (!m_options.quiet) {
        const bool out = Report::reading(line);
        if (out != m_stdoutTaking) {
            m_stdoutTaking = out;
            m_s.report.say(out ? "stdout znów odbiera wiersze pomiaru"
                               : "stdout nie odbiera: wiersze pomiaru idą tylko do dziennika");
        }
    }
    if (m_logTrouble.exchange(false))
        m_s.report.say("Dziennik znów zapisywany");
}

// On the worker: the window's "Brak odczytu od ..." note, and its end.
void Recorder::noteChanged(const std::string& note)
{
    m_s.report.say(note.empty() ? "Termometr znów odpowiada" : note);
}

} // namespace pom::rec

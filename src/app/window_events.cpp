/*
 * Connects the window to the event hub. The constructor reads the event configuration, builds the
 * hub with callbacks into the recorder state, and passes hub errors and configuration problems to
 * dialogs through queued calls. heard keeps the alarm and silence flags and starts the repeating
 * sound. acknowledge runs on a click on the reading, on Escape, or when called from outside, and
 * it stops the sound and tells the hub. These paths share the timer, the flags and m_awaiting.
 */
#include "window_events.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHelpEvent>
#include <QKeySequence>
#include <QMetaObject>
#include <QProcess>
#include <QShortcut>
#include <QStandardPaths>
#include <QToolTip>
#include <QWidget>
#include <filesystem>

namespace pom {

namespace {
const QString SoundFile = QStringLiteral("/usr/share/sounds/freedesktop/stereo/alarm-clock-elapsed.oga");
const QString AckHint = QStringLiteral("Kliknij tutaj lub naciśnij Esc, aby potwierdzić alarm.");
}

void playAlarmSound()
{
    const QString player = QStandardPaths::findExecutable(QStringLiteral("paplay"));
    // Falls back to the bell when paplay is not found, the sound file is missing or the process
    // fails to start.
    if (player.isEmpty() || !QFile::exists(SoundFile) || !QProcess::startDetached(player, {SoundFile}))
        QApplication::beep();
}

WindowEvents::WindowEvents(RecorderState& state, Controls& controls, std::function<std::string()> model,
                           Dialogs& dialogs, QWidget& reading, QWidget& window)
    : m_controls(controls), m_reading(reading)
{
    const EventConfRead read = readEventConf(EventConfName);
    m_conf = read.conf;
    std::error_code ec;
    // On failure, ec is set and folder is empty; no exception is thrown.
    const auto folder = std::filesystem::current_path(ec);
    // Every hub call comes on the UI thread: the session crosses to it.
    m_hub = std::make_unique<EventHub>(EventHubParts{
        m_conf, folder.string(), [&state] { return state.LogFileName; },
        std::move(model), [&state] { return state.PortName; }, &controls,
        [this, &dialogs](const std::string& message) {
            // Queued, so the dialog opens from the event loop rather than inside the hub's call.
            // message is captured by value because the caller's string may be gone by then.
            QMetaObject::invokeMethod(this, [&dialogs, message] { dialogs.error(message); }, Qt::QueuedConnection);
        }});
    m_hub->onEvent([this](const Event& event) { heard(event); });
    if (m_conf.notify)
        m_notice = std::make_unique<DesktopNotice>([this] { acknowledge(); });
    m_sound.setInterval(SoundRepeatMs);
    // Goes through m_play, so setPlayer can replace the sound.
    connect(&m_sound, &QTimer::timeout, this, [this] { m_play(); });
    reading.installEventFilter(this);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    connect(escape, &QShortcut::activated, this, [this] { acknowledge(); });
    if (read.problems.empty())
        return;
    std::string text;
    for (const std::string& problem : read.problems)
        text += (text.empty() ? "" : "\n") + problem;
    // Once, when the window is up; recording goes on with the defaults.
    QMetaObject::invokeMethod(this, [&dialogs, text] { dialogs.error(text); }, Qt::QueuedConnection);
}

WindowEvents::~WindowEvents() = default;

// Under the hub's lock: nothing here calls the hub.
void WindowEvents::heard(const Event& event)
{
    if (m_notice)
        m_notice->show(event, m_controls.text(Ctl::Edit4), m_controls.text(Ctl::Edit5));
    switch (event.kind) {
    case EventKind::AlarmHigh:
    case EventKind::AlarmLow:
    case EventKind::Silent:
        (event.kind == EventKind::Silent ? m_silent : m_alarm) = true;
        m_awaiting = true;
        // A further event while the timer runs neither plays the sound again nor restarts the
        // timer.
        if (m_conf.sound && !m_sound.isActive()) {
            m_play();
            m_sound.start();
        }
        return;
    case EventKind::AlarmEnd:
    case EventKind::ReadingsBack:
        (event.kind == EventKind::ReadingsBack ? m_silent : m_alarm) = false;
        break;
    case EventKind::Pause:
    case EventKind::Stop:
        // Pause and Stop silence the sound but leave m_awaiting set, so the event can still be
        // acknowledged.
        m_sound.stop();
        return;
    default:
        return;
    }
    // The wait ends without an acknowledgement only when neither condition is left.
    if (!m_alarm && !m_silent) {
        m_awaiting = false;
        m_sound.stop();
    }
}

void WindowEvents::acknowledge()
{
    // With nothing waiting the hub is not called, so repeated Escapes record one acknowledgement.
    if (!m_awaiting)
        return;
    m_awaiting = false;
    m_sound.stop();
    m_hub->acknowledged();
}

bool WindowEvents::eventFilter(QObject* watched, QEvent* event)
{
    const bool onReading = watched == &m_reading;
    if (onReading && event->type() == QEvent::MouseButtonPress && m_awaiting) {
        acknowledge();
        // Returning false lets the click still reach the reading widget.
        return false;
    }
    // While something waits, the tip says how to acknowledge it.
    if (onReading && event->type() == QEvent::ToolTip && m_awaiting) {
        const QString tip = m_reading.toolTip();
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                           tip.isEmpty() ? AckHint : tip + '\n' + AckHint, &m_reading);
        // The tooltip event is handled here, so the widget's own tip is not shown as well.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pom

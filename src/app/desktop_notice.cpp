/*
 * Turns recorder events into Polish desktop notifications and sends them to the freedesktop
 * notification service on the session bus. show builds the text with noticeFor, stamped with the
 * current time, and hands notify one of two remembered ids: one for alarms and their end, one for
 * silence and returning readings. A critical notice is always sent as a new notification with an
 * acknowledge action, and the server's reply later stores its id. A non-critical notice replaces
 * the notification under the remembered id and clears it. actionInvoked calls the acknowledged
 * callback only for the acknowledge action on a remembered id.
 */
#include "desktop_notice.h"

#include <QTime>
#ifdef POM_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif
#include <QVariantMap>

#include "number_text.h"

namespace pom {

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString AckKey = QStringLiteral("potwierdz");

// "26,4 °C" from "+0026.4"; the text as read when it is no number.
std::string degrees(const std::string& value)
{
    const auto number = ReadingNumber(value);
    if (!number)
        return value;
    // One decimal, with a comma for the point: a reading of 7 gives "7,0 °C".
    std::string text = QString::number(*number, 'f', 1).replace('.', ',').toStdString();
    return text + " °C";
}

// The field is not parsed: its trimmed text is kept as typed with the point swapped, so " 30.5 "
// gives "30,5 °C".
std::string threshold(const std::string& field)
{
    QString text = QString::fromStdString(field).trimmed();
    return text.replace('.', ',').toStdString() + " °C";
}

} // namespace

std::optional<NoticeText> noticeFor(const Event& event, const std::string& upper, const std::string& lower,
                                    const std::string& time)
{
    // Alarms and silence are critical, so they carry the acknowledge action and keep their id; an
    // end or returning readings is not. Any other kind returns nothing, and show then sends
    // nothing.
    switch (event.kind) {
    case EventKind::AlarmHigh:
        return NoticeText{"Temperatura powyżej progu",
                          degrees(event.value) + ", próg " + threshold(upper) + ", od " + time, true};
    case EventKind::AlarmLow:
        return NoticeText{"Temperatura poniżej progu",
                          degrees(event.value) + ", próg " + threshold(lower) + ", od " + time, true};
    case EventKind::AlarmEnd:
        return NoticeText{"Temperatura w zakresie", degrees(event.value) + ", od " + time, false};
    case EventKind::Silent:
        return NoticeText{"Brak odczytu z termometru", "Od " + time, true};
    case EventKind::ReadingsBack:
        return NoticeText{"Termometr znów odpowiada", degrees(event.value) + ", od " + time, false};
    default:
        return std::nullopt;
    }
}

#ifdef POM_HAVE_DBUS
DesktopNotice::DesktopNotice(std::function<void()> acknowledged) : m_acknowledged(std::move(acknowledged))
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // D-Bus signals are connected by the slot's name: there is no
    // pointer-to-member form for them.
    if (bus.isConnected())
        bus.connect(Service, Path, Service, QStringLiteral("ActionInvoked"), this,
                    SLOT(actionInvoked(uint,QString)));
}

void DesktopNotice::show(const Event& event, const std::string& upper, const std::string& lower)
{
    const auto text = noticeFor(event, upper, lower, QTime::currentTime().toString("HH:mm:ss").toStdString());
    if (!text)
        return;
    // Silence and returning readings share m_silentId, and the alarms and their end share
    // m_alarmId, so each end replaces the notice its start opened.
    const bool silence = event.kind == EventKind::Silent || event.kind == EventKind::ReadingsBack;
    notify(*text, silence ? m_silentId : m_alarmId, text->critical);
}

// A new notification keeps its id for its end; the end replaces it and
// forgets the id.
void DesktopNotice::notify(const NoticeText& text, unsigned& id, bool keepId)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"));
    const QStringList actions = keepId ? QStringList{AckKey, QStringLiteral("Potwierdź")} : QStringList{};
    QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue<uchar>(keepId ? 2 : 1)}};
    // Notify's arguments in order: application name, id to replace, icon, summary, body, actions,
    // hints, timeout. A critical notice replaces nothing (0); -1 leaves the timeout to the server.
    call << QStringLiteral("Pomiarownik") << (keepId ? 0u : id) << QStringLiteral("pl.torni.Pomiarownik")
         << QString::fromStdString(text.summary) << QString::fromStdString(text.body) << actions << hints
         << qint32(-1);
    if (!keepId) {
        // Cleared before sending, so once the notice is replaced, an acknowledgement of it no
        // longer matches in actionInvoked.
        id = 0;
        bus.call(call, QDBus::NoBlock);
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    // id refers to one of this object's id members, and the watcher is this object's child. An
    // invalid reply, such as from a missing service, leaves the id as it was.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [&id](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<uint> reply = *done;
        if (reply.isValid())
            id = reply.value();
        done->deleteLater();
    });
}

#else
// Without a session bus there is nobody to notify.
DesktopNotice::DesktopNotice(std::function<void()> acknowledged) : m_acknowledged(std::move(acknowledged)) {}
void DesktopNotice::show(const Event&, const std::string&, const std::string&) {}
void DesktopNotice::notify(const NoticeText&, unsigned&, bool) {}
#endif

void DesktopNotice::actionInvoked(uint id, const QString& action)
{
    // Zero means no notice is remembered, so it never matches.
    if (action == AckKey && id != 0 && (id == m_alarmId || id == m_silentId) && m_acknowledged)
        m_acknowledged();
}

} // namespace pom

// The window's desktop notifications on a private session bus with a
// recording notification service, and the sound that repeats until the
// operator acknowledges it.
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <atomic>
#include <memory>

#include "app_fixture.h"
#include "event_course.h"
#include "window_events.h"
#include "widgets_of.h"

namespace pom::test {

namespace {

// The first reply answers discovery; then two excursions above 25.
const std::vector<std::string> TwoExcursions{"+0020.0\r", "+0026.4\r", "+0020.0\r", "+0027.0\r", "+0020.0\r"};
// One that lasts.
const std::vector<std::string> Lasting{"+0020.0\r", "+0026.4\r"};

// A missing file gives an empty list, so QTRY_COMPARE on the count simply keeps polling until the
// service has written. A line that is not valid JSON gives an empty object.
QList<QJsonObject> notices()
{
    QList<QJsonObject> out;
    QFile file(QStringLiteral("notices.jsonl"));
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            out.append(QJsonDocument::fromJson(line).object());
    return out;
}

// Error boxes shown; discovery's message about the thermometer found is none.
int errorBoxes(const FakeDialogs& dialogs)
{
    // Boxes are counted by kind, so the discovery message never adds to the count.
    return static_cast<int>(std::count_if(dialogs.shown.begin(), dialogs.shown.end(),
                                          [](const FakeDialogs::Shown& box) { return box.kind != "message"; }));
}

// Only the second tab-separated field of each line is kept, which is the event name compared
// below. A missing file gives an empty list.
QStringList recordedEvents()
{
    QFile file(QStringLiteral("zdarzenia.txt"));
    QStringList events;
    if (file.open(QIODevice::ReadOnly))
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
            events.append(line.section('\t', 1, 1));
    return events;
}

} // namespace

// One private bus serves the whole test case. Each test gets its own AppFixture, and each test
// that calls startService gets its own notification service. The others run with no service on the
// bus.
class TestNotifications : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { m_fx = std::make_unique<AppFixture>(); }
    void cleanup();

    void oneNotifyPerExcursionItsEndReplacingIt();
    void potwierdzAcknowledges();
    void escapeOrAClickAcknowledges_data();
    void escapeOrAClickAcknowledges();
    void aPauseSilencesTheSound();
    void nothingWhenNotifyIsNo();
    void noServiceIsNoError();
    void aBadLineIsShownOnceAndItsDefaultHolds();
    void theSameRecordAndCommandsAsTheRecorder();

private:
    void startService();
    void stopService();
    // Records the replies with the alarm on, thresholds 25 and 10, until
    // readings lines are in the log.
    void record(const QByteArray& conf, int readings, std::vector<std::string> replies = TwoExcursions);

    QProcess m_bus;
    std::unique_ptr<QProcess> m_service;
    std::unique_ptr<AppFixture> m_fx;
    // The form is built on the fixture's dialogs and port, so cleanup destroys it before the
    // fixture.
    std::unique_ptr<TForm1> m_form;
    SystemClock m_clock;
    // This counts the port queries answered so far and picks the reply for each one.
    std::atomic<std::size_t> m_query{0};
    std::vector<std::string> m_replies;
    // This is the lower threshold typed into Edit5. Only the recorder comparison changes it, to
    // 22.
    QString m_lower = QStringLiteral("10");
    // This counts the calls the form makes to its sound player.
    int m_played = 0;
};

void TestNotifications::initTestCase()
{
    // --print-address=1 writes the bus address on standard output. The first line read back is
    // therefore the address.
    m_bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
    QVERIFY(m_bus.waitForReadyRead(10000));
    const QByteArray address = m_bus.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    // Before the first use of the session bus, which is then ours.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
}

// Killing the daemon and waiting ensures no bus process is left running after the test case.
void TestNotifications::cleanupTestCase()
{
    m_bus.kill();
    m_bus.waitForFinished();
}

void TestNotifications::cleanup()
{
    // The form goes first. Its destruction can still write events and run commands, so the fixture
    // behind it must still exist.
    m_form.reset();
    stopService();
    m_fx.reset();
}

void TestNotifications::startService()
{
    m_service = std::make_unique<QProcess>();
    // The service is told to write to notices.jsonl in the current folder, the same file notices()
    // reads.
    m_service->start(QStringLiteral(POM_NOTIFICATION_SERVICE), {QDir::current().filePath("notices.jsonl")});
    QVERIFY(m_service->waitForReadyRead(10000));
    // The test waits for the service's "ready" line before building any form.
    QCOMPARE(m_service->readLine().trimmed(), QByteArray("ready"));
}

void TestNotifications::stopService()
{
    // Tests that never started a service reach cleanup with none, so this returns early.
    if (!m_service)
        return;
    m_service->kill();
    m_service->waitForFinished();
    m_service.reset();
}

void TestNotifications::record(const QByteArray& conf, int readings, std::vector<std::string> replies)
{
    m_replies = std::move(replies);
    QFile file(QStringLiteral("pomiarownik.conf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(conf);
    file.close();
    m_query = 0;
    // The reply index is capped at the last entry, so the final reply repeats. With Lasting,
    // queries 0, 1, 2, 3 get +0020.0, then +0026.4 three times, so the excursion never ends.
    m_fx->services.port.add(7, [this](const std::vector<std::uint8_t>&) {
        const std::string reply = m_replies[std::min(m_query++, m_replies.size() - 1)];
        return std::vector<std::uint8_t>(reply.begin(), reply.end());
    });
    // The configuration file is written before the form is constructed.
    m_form = std::make_unique<TForm1>(FormServices{m_fx->services.dialogs, m_fx->services.port, m_clock,
                                                   regionalFormatsFromPatterns("%d.%m.%Y", "%H:%M:%S")});
    m_played = 0;
    m_form->events().setPlayer([this] { ++m_played; });
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // This turns the alarm on, with 25 as the upper threshold and m_lower as the lower.
    widgetsOf(*m_form).CheckBox3->setChecked(true);
    widgetsOf(*m_form).Edit4->setText("25");
    widgetsOf(*m_form).Edit5->setText(m_lower);
    // The first click connects and finds the thermometer. The second starts measuring.
    QTest::mouseClick(widgetsOf(*m_form).OpenComm, Qt::LeftButton);
    QTest::mouseClick(widgetsOf(*m_form).OpenComm, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_form->state().SampleCount >= readings, 20000);
}

void TestNotifications::oneNotifyPerExcursionItsEndReplacingIt()
{
    startService();
    // With readings = 1 and hysteresis = 0, a single reading above 25 starts an excursion and a
    // single reading back at 20 ends it. TwoExcursions therefore yields two starts and two ends,
    // four notices. The sound is off, so the player is never called.
    record("readings = 1\nhysteresis = 0\nsound = no\n", 4);
    QTRY_COMPARE(notices().size(), 4);
    const auto n = notices();
    QCOMPARE(n[0]["summary"].toString(), QStringLiteral("Temperatura powyżej progu"));
    QVERIFY2(n[0]["body"].toString().startsWith(QStringLiteral("26,4 °C, próg 25 °C, od ")),
             qPrintable(n[0]["body"].toString()));
    // replaces 0 asks for a new notice rather than an update. Urgency 2 is the notification
    // specification's critical level.
    QCOMPARE(n[0]["replaces"].toInt(), 0);
    QCOMPARE(n[0]["urgency"].toInt(), 2);
    // The notice carries one action, key "potwierdz", with its visible label.
    QCOMPARE(n[0]["actions"].toVariant().toStringList(), (QStringList{"potwierdz", "Potwierdź"}));
    // The end replaces that excursion's notice, at normal urgency.
    QCOMPARE(n[1]["replaces"].toInt(), n[0]["id"].toInt());
    QCOMPARE(n[1]["urgency"].toInt(), 1);
    // The next excursion is a notice of its own.
    QCOMPARE(n[2]["replaces"].toInt(), 0);
    QVERIFY(n[2]["id"].toInt() != n[0]["id"].toInt());
    QCOMPARE(n[3]["replaces"].toInt(), n[2]["id"].toInt());
    QCOMPARE(errorBoxes(m_fx->services.dialogs), 0);
    QCOMPARE(m_played, 0);
}

void TestNotifications::potwierdzAcknowledges()
{
    startService();
    record("readings = 1\n", 2, Lasting);
    QTRY_VERIFY(m_form->events().ringing());
    QVERIFY(m_played >= 1);
    QTRY_COMPARE(notices().size(), 1);
    // "Press" belongs to the recording service's own test interface, not the standard one. Calling
    // it makes the service act as if the operator pressed the action on the notice with this id.
    QDBusMessage press = QDBusMessage::createMethodCall("org.freedesktop.Notifications",
                                                        "/org/freedesktop/Notifications", "test.Notifications",
                                                        "Press");
    press << uint(notices()[0]["id"].toInt());
    QDBusConnection::sessionBus().call(press);
    QTRY_VERIFY(!m_form->events().ringing());
    QTRY_VERIFY(recordedEvents().contains("acknowledged"));
    // Acknowledged once: Escape and a click add nothing.
    QTest::keyClick(m_form.get(), Qt::Key_Escape);
    QTest::mouseClick(widgetsOf(*m_form).Edit3, Qt::LeftButton);
    // The count stays at one, so a second way of acknowledging records nothing more.
    QCOMPARE(recordedEvents().count("acknowledged"), 1);
}

void TestNotifications::escapeOrAClickAcknowledges_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("escape") << true;
    QTest::newRow("click") << false;
}

void TestNotifications::escapeOrAClickAcknowledges()
{
    QFETCH(bool, escape);
    // No notification service runs here, so the acknowledgement can only come from the window
    // itself.
    record("readings = 1\n", 2, Lasting);
    QTRY_VERIFY(m_form->events().ringing());
    QVERIFY(!recordedEvents().contains("acknowledged"));
    if (escape) {
        // The window is activated before Escape is sent.
        m_form->activateWindow();
        QTest::keyClick(m_form.get(), Qt::Key_Escape);
    } else {
        QTest::mouseClick(widgetsOf(*m_form).Edit3, Qt::LeftButton);
    }
    QTRY_VERIFY(!m_form->events().ringing());
    QCOMPARE(recordedEvents().count("acknowledged"), 1);
}

void TestNotifications::aPauseSilencesTheSound()
{
    record("readings = 1\n", 2, Lasting);
    QTRY_VERIFY(m_form->events().ringing());
    // A third click on the button pauses measuring. The sound must stop at once, without waiting,
    // and a pause is not counted as an acknowledgement.
    QTest::mouseClick(widgetsOf(*m_form).OpenComm, Qt::LeftButton);
    QVERIFY(!m_form->events().ringing());
    QTRY_VERIFY(recordedEvents().contains("pause"));
    QVERIFY(!recordedEvents().contains("acknowledged"));
}

void TestNotifications::nothingWhenNotifyIsNo()
{
    startService();
    record("readings = 1\nhysteresis = 0\nnotify = no\n", 4);
    // Two alarm ends mean both excursions are over. The extra 300 ms gives a late notice time to
    // arrive before the file is checked.
    QTRY_VERIFY(recordedEvents().count("alarm-end") == 2);
    QTest::qWait(300);
    QVERIFY(notices().isEmpty());
}

void TestNotifications::noServiceIsNoError()
{
    // Sound is left at its default, which is on. No service is running, so failing notifications
    // must not show any error box.
    record("readings = 1\nhysteresis = 0\n", 4);
    QTRY_VERIFY(recordedEvents().count("alarm-end") == 2);
    QCOMPARE(errorBoxes(m_fx->services.dialogs), 0);
    QCOMPARE(recordedEvents().mid(0, 3), (QStringList{"start", "alarm-high", "alarm-end"}));
    // The sound rang for the excursion and an end silenced it.
    QVERIFY(m_played >= 1);
    QVERIFY(!m_form->events().ringing());
}

void TestNotifications::aBadLineIsShownOnceAndItsDefaultHolds()
{
    QFile file(QStringLiteral("pomiarownik.conf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The second line has a value the parser rejects. The third line is still applied, so parsing
    // goes on past a bad line.
    file.write("readings = 5\nsound = głośno\nnotify = no\n");
    file.close();
    m_form = std::make_unique<TForm1>(m_fx->services.form());
    QTRY_COMPARE(m_fx->services.dialogs.shown.size(), std::size_t{1});
    // The short wait lets any second box appear before the count is checked again.
    QTest::qWait(100);
    const auto& shown = m_fx->services.dialogs.shown;
    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(shown[0].kind, std::string("error"));
    QVERIFY2(shown[0].text.find("pomiarownik.conf, wiersz 2: zła wartość dla „sound”") != std::string::npos,
             shown[0].text.c_str());
    // readings keeps the 5 from the first line and sound keeps its default of on, while notify
    // takes the third line's no.
    QCOMPARE(m_form->events().conf().judge.readings, 5);
    QVERIFY(m_form->events().conf().sound);
    QVERIFY(!m_form->events().conf().notify);
}

// The replies pomiarownik-rec's test gets from the simulator, with its settings.
void TestNotifications::theSameRecordAndCommandsAsTheRecorder()
{
    // The first reply answers discovery. Each following value gets the "+00" prefix and a carriage
    // return.
    std::vector<std::string> replies{"+0020.0\r"};
    for (const std::string& value : HoveringValues)
        replies.push_back("+00" + value + "\r");
    // The lower threshold matches the recorder's settings for this comparison.
    m_lower = QStringLiteral("22");
    record(QByteArray::fromStdString(HoveringConf), static_cast<int>(HoveringValues.size()) + 1, replies);
    // The form is destroyed before the log is read, so the events written as it closes are
    // included.
    m_form.reset();
    QStringList expected;
    for (const std::string& line : HoveringEvents)
        expected.append(QString::fromStdString(line));
    QStringList seen;
    QFile file(QStringLiteral("zdarzenia.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
        seen.append(line.section('\t', 1, 2));
    QCOMPARE(seen, expected);
    // A missing ran.txt reads as empty, so the QTRY_COMPARE below keeps polling until the command
    // has written it.
    const auto ran = [] {
        QFile commands(QStringLiteral("ran.txt"));
        return commands.open(QIODevice::ReadOnly) ? QString::fromUtf8(commands.readAll()) : QString();
    };
    // The stop's command runs as the window goes.
    QTRY_COMPARE(ran(), QString::fromStdString(HoveringRan));
}

} // namespace pom::test

QTEST_MAIN(pom::test::TestNotifications)
#include "notifications_test.moc"

// A log on a disk that takes seconds to force each line down, longer than any
// bound a pause could set itself: the pause waits for the line, however long,
// and only then lets the operator at the log.
#include <QElapsedTimer>
#include <QPushButton>
#include <QtTest>

#include <chrono>
#include <memory>

#include "app_fixture.h"
#include "cycle_world.h"
#include "fault_support.h"
#include "log_reader.h"
#include "recording_session.h"
#include "slow_fsync.h"
#include "widgets_of.h"

namespace pom::test {

namespace {
constexpr int SlowSyncMs = 4000;
}

class TestSlowDisk : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fileMenuWaitsForTheLineAndSaveAsDoublesNothing();
    void stopLetsTheLineInHandFinishPastThePortLimit();

private:
    void press() { QTest::mouseClick(widgetsOf(*m_form).OpenComm, Qt::LeftButton); }
    bool plik() { return m_form->controls().enabled(Ctl::Plik1); }
    // Waits until the worker is inside the forced write of a line.
    bool lineGoingDown(int delayMs)
    {
        slow_fsync::setDelayMs(delayMs);
        const int before = slow_fsync::entered();
        return QTest::qWaitFor([&] { return slow_fsync::entered() > before; }, 5000);
    }

    std::unique_ptr<AppFixture> m_fixture;
    std::unique_ptr<TForm1> m_form;
};

void TestSlowDisk::init()
{
    m_fixture = std::make_unique<AppFixture>();
    m_form = std::make_unique<TForm1>(m_fixture->services.form());
}

void TestSlowDisk::cleanup()
{
    slow_fsync::setDelayMs(0);
    m_form.reset();
    m_fixture.reset();
}

void TestSlowDisk::fileMenuWaitsForTheLineAndSaveAsDoublesNothing()
{
    m_fixture->services.port.add(2, answer("+0023.5\r"));
    press();
    press();
    QVERIFY(QTest::qWaitFor([] { return readLog("zrx1.txt").counts.size() >= 1; }, 5000));
    QVERIFY(lineGoingDown(SlowSyncMs));
    const int inFlight = slow_fsync::entered();

    QElapsedTimer timer;
    timer.start();
    press();
    QVERIFY(timer.elapsed() < 1000);  // the window answers at once
    QCOMPARE(widgetsOf(*m_form).OpenComm->text(), QStringLiteral("&Wznów"));
    QVERIFY(!plik());
    // "Plik" comes only once the line is down, and Save as follows at once.
    QVERIFY(QTest::qWaitFor([&] { return plik(); }, SlowSyncMs + 2000));
    QVERIFY(slow_fsync::finished() >= inFlight);
    QVERIFY(timer.elapsed() >= 3000);
    slow_fsync::setDelayMs(0);

    const std::string copy = m_fixture->dir.file("copy.txt").toStdString();
    m_fixture->services.dialogs.nextSave = copy;
    widgetsOf(*m_form).Zapisz1->trigger();
    QCOMPARE(m_form->state().LogFileName, copy);
    const std::size_t atSave = readLog(copy).counts.size();
    QVERIFY(atSave >= 2);

    press();
    QVERIFY(QTest::qWaitFor([&] { return readLog(copy).counts.size() >= atSave + 2; }, 10000));
    press();
    QVERIFY(QTest::qWaitFor([&] { return plik(); }, 5000));
    const LogContents log = readLog(copy);
    QCOMPARE(log.fault, std::string());
    QVERIFY(log.headed);
    QCOMPARE(countsProblem(log, 1), std::string());  // 1, 2, 3, ...: nothing doubled or lost
    QCOMPARE(log.counts.back(), m_form->state().SampleCount);
}

// Exit while a line goes down: the port-call limit does not cut it short.
void TestSlowDisk::stopLetsTheLineInHandFinishPastThePortLimit()
{
    CycleWorld w;
    CreateDefaultLog(w.log);
    FakeSerialPort port;
    port.add(1, answer("+0023.5\r"));
    QVERIFY(OpenPort(w.channel, port, 1));
    SessionParts parts = w.sessionParts(port, 5);
    parts.stopTimeoutMs = 300;
    RecordingSession session(parts);
    session.start();
    QVERIFY(session.serveUntil([&] { return readLog(w.log.LogFileName).counts.size() >= 2; }, 5000));
    slow_fsync::setDelayMs(1500);
    const int before = slow_fsync::entered();
    QVERIFY(session.serveUntil([&] { return slow_fsync::entered() > before; }, 5000));

    const auto start = std::chrono::steady_clock::now();
    QVERIFY(session.stop());
    QVERIFY(std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(1000));
    QCOMPARE(session.state(), SessionState::Ended);
    const LogContents log = readLog(w.log.LogFileName);
    QCOMPARE(log.fault, std::string());
    QCOMPARE(countsProblem(log, 1), std::string());
    QCOMPARE(log.counts.back(), w.samples.SampleCount);
}

} // namespace pom::test

QTEST_MAIN(pom::test::TestSlowDisk)
#include "slow_disk_test.moc"

// A window that is not recording and gets no input has nothing to do: it
// must not wake on a timer of its own. Every thread of the process counts.
#include <QtTest>
#include <memory>

#include "app_fixture.h"
#include "log_file.h"
#include "process_cost.h"
#include "run_events.h"

using namespace pom;

namespace {

// The loop's own end is one wake-up; a few more leave room for the system.
constexpr std::int64_t MostWakeUps = 5;
constexpr int QuietMs = 10000;

} // namespace

class TestIdle : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fx = std::make_unique<test::AppFixture>(); }
    void cleanup() { m_fx.reset(); }
    void anIdleWindowSleeps_data();
    void anIdleWindowSleeps();

private:
    std::unique_ptr<test::AppFixture> m_fx;
};

void TestIdle::anIdleWindowSleeps_data()
{
    QTest::addColumn<bool>("replayed");
    QTest::newRow("as started") << false;
    // A replayed log is followed: that waits on the system's notice of a change.
    QTest::newRow("following a replayed log") << true;
}

void TestIdle::anIdleWindowSleeps()
{
    QFETCH(bool, replayed);
    TForm1 form(m_fx->services.form());
    form.show();
    if (replayed) {
        QFile log(m_fx->dir.file("kept.txt"));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write(QByteArray::fromStdString(LogHeaderPrefix) + "11.12.2026\r\n\r\n1\t12:00:00\t+0023.5\r\n");
        log.close();
        m_fx->services.dialogs.nextOpen = log.fileName().toStdString();
        form.Otwrz1Click();
        QVERIFY(form.following());
    }
    test::runEventsFor(1000);  // settled on screen

    const auto before = test::processCostNow();
    test::runEventsFor(QuietMs);
    const auto woke = (test::processCostNow() - before).switches;
    QVERIFY2(woke <= MostWakeUps, qPrintable(QStringLiteral("%1 wake-ups in 10 s").arg(woke)));
}

QTEST_MAIN(TestIdle)
#include "idle_test.moc"

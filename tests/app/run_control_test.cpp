// The main button's states and Exit, on the real window with a fake port.
#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>

#include "app_fixture.h"
#include "chart_view.h"
#include "file_io.h"
#include "log_reader.h"
#include "widgets_of.h"

namespace pom::test {

// Drives the real window against FakeSerialPort from AppServices. It checks how the main button
// reacts to each caption, the enabled state of the Plik1 and Otwrz1 items, Exit, closing the
// window, worker errors and a port call that blocks.
class TestRunControl : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pressActsOnTheCaption_data();
    void pressActsOnTheCaption();
    void aSecondPressWithoutAPortWarnsAgain();
    void connectMeasurePauseResumeAndExit();
    void closingTheWindowWhileMeasuringStopsTheWorker();
    void aWorkerEndedByAnErrorShowsItAndResumeRecordsOn();
    void aPortCallThatNeverReturnsIsGivenUpAfterTenSeconds_data();
    void aPortCallThatNeverReturnsIsGivenUpAfterTenSeconds();
    void aMistypedIntervalCanBeTakenBack();
    void startingARecordingEndsAZoomAndResumingKeepsIt();

private:
    void press() { QTest::mouseClick(widgetsOf(*m_form).OpenComm, Qt::LeftButton); }
    // Found and measuring; from then on port 2 answers as responder does.
    void measureWith(FakeSerialPort::Responder responder)
    {
        // Port 2 answers the discovery query. The responder is swapped in only after the first
        // press, so it sees measurement queries alone.
        m_services->port.add(2, answer("+0023.5\r"));
        press();
        m_services->port.device(2).responder = std::move(responder);
        press();
        QCOMPARE(widgetsOf(*m_form).OpenComm->text(), QStringLiteral("&Wstrzymaj"));
    }
    Controls& controls() { return m_form->controls(); }

    std::unique_ptr<WorkDir> m_work;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<TForm1> m_form;
};

// A fresh working directory, fake services and form for every test function.
void TestRunControl::init()
{
    m_work = std::make_unique<WorkDir>();
    m_services = std::make_unique<AppServices>();
    m_form = std::make_unique<TForm1>(m_services->form());
}

void TestRunControl::cleanup()
{
    // The form goes before the services it was built from.
    m_form.reset();
    m_services.reset();
    m_work.reset();
}

// Each row sets the caption directly and presses once. "&Connect", "&Measure" and "&Hold" act as
// "&Połącz", "&Mierz" and "&Wstrzymaj". With no port added, connecting finds no device and
// measuring finds no port; neither changes the caption. Any caption not listed, even "&wstrzymaj"
// in lower case or an empty one, resumes.
void TestRunControl::pressActsOnTheCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("plikEnabled");
    const QString noDevice = QStringLiteral("Urządzenie nie odpowiada ");
    const QString noPort = QStringLiteral("Niewłaściwa nazwa portu lub jest on aktywny ");
    QTest::newRow("connect") << "&Połącz" << "&Połącz" << noDevice << true;
    QTest::newRow("connect synonym") << "&Connect" << "&Connect" << noDevice << true;
    QTest::newRow("measure, no port") << "&Mierz" << "&Mierz" << noPort << true;
    QTest::newRow("measure synonym") << "&Measure" << "&Measure" << noPort << true;
    QTest::newRow("pause") << "&Wstrzymaj" << "&Wznów" << QString() << true;
    QTest::newRow("pause synonym") << "&Hold" << "&Wznów" << QString() << true;
    QTest::newRow("resume") << "&Wznów" << "&Wstrzymaj" << QString() << false;
    QTest::newRow("empty caption resumes") << "" << "&Wstrzymaj" << QString() << false;
    QTest::newRow("any other resumes") << "&wstrzymaj" << "&Wstrzymaj" << QString() << false;
}

void TestRunControl::pressActsOnTheCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, next);
    QFETCH(QString, message);
    QFETCH(bool, plikEnabled);
    controls().setText(Ctl::OpenComm, caption.toStdString());
    press();
    QCOMPARE(widgetsOf(*m_form).OpenComm->text(), next);
    QCOMPARE(controls().enabled(Ctl::Plik1), plikEnabled);
    // Otwrz1 stays enabled in every row, since no measurement really started here.
    QVERIFY(controls().enabled(Ctl::Otwrz1));
    const auto& shown = m_services->dialogs.shown;
    if (message.isEmpty()) {
        QVERIFY(shown.empty());
    } else {
        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(shown[0].text), message);
        QCOMPARE(QString::fromStdString(shown[0].title), QStringLiteral("Uwaga !"));
    }
}

// Pressing "&Mierz" without a found port warns every time and leaves the caption and Plik1 as they
// were.
void TestRunControl::aSecondPressWithoutAPortWarnsAgain()
{
    controls().setText(Ctl::OpenComm, "&Mierz");
    press();
    press();
    QCOMPARE(m_services->dialogs.shown.size(), std::size_t{2});
    QCOMPARE(widgetsOf(*m_form).OpenComm->text(), QStringLiteral("&Mierz"));
    QVERIFY(controls().enabled(Ctl::Plik1));
}

void TestRunControl::connectMeasurePauseResumeAndExit()
{
    m_services->port.add(2, answer("+0023.5\r"));
    press();
    QCOMPARE(m_services->dialogs.shown.at(0).text, std::string("KVT-4xx"));
    // The title has two spaces before the colon.
    QCOMPARE(m_services->dialogs.shown.at(0).title, std::string("Znaleziono  :"));
    QCOMPARE(widgetsOf(*m_form).OpenComm->text(), QStringLiteral("&Mierz"));

    press();
    QCOMPARE(widgetsOf(*m_form).OpenComm->text(), QStringLiteral("&Wstrzymaj"));
    // While measuring, both items are disabled. Paused, Plik1 comes back but Otwrz1 stays disabled
    // until the program ends.
    QVERIFY(!controls().enabled(Ctl::Plik1));
    QVERIFY(!controls().enabled(Ctl::Otwrz1));
    QCOMPARE(QString::fromStdString(m_form->chartModel().title()), QStringLiteral("Wykres z dnia 11.12.2026  "));

    press();
    QCOMPARE(widgetsOf(*m_form).OpenComm->text(), QStringLiteral("&Wznów"));
    QVERIFY(controls().enabled(Ctl::Plik1));
    QVERIFY(!controls().enabled(Ctl::Otwrz1));
    press();
    QCOMPARE(widgetsOf(*m_form).OpenComm->text(), QStringLiteral("&Wstrzymaj"));
    QVERIFY(!controls().enabled(Ctl::Plik1));
    QVERIFY(!controls().enabled(Ctl::Otwrz1));
    press();

    // A declined exit changes nothing: still paused, port 2 still open.
    m_services->dialogs.confirmAnswer = false;
    widgetsOf(*m_form).Zakocz1->trigger();
    QCOMPARE(m_services->dialogs.shown.back().text, std::string("Zakończenie pomiaru i zamknięcie aplikacji?"));
    QCOMPARE(m_services->dialogs.shown.back().title, std::string("Confirm"));
    QCOMPARE(widgetsOf(*m_form).OpenComm->text(), QStringLiteral("&Wznów"));
    QVERIFY(m_services->port.device(2).open);

    m_services->dialogs.confirmAnswer = true;
    // A confirmed exit closes port 2.
    widgetsOf(*m_form).Zakocz1->trigger();
    QVERIFY(!m_services->port.device(2).open);
}

// Closing the window mid-measurement returns within 1 s without asking. The only dialog is the
// discovery one. An unchanged count of bytes written over the next 2.5 s shows the worker sent no
// more queries.
void TestRunControl::closingTheWindowWhileMeasuringStopsTheWorker()
{
    m_services->port.add(2, answer("+0023.5\r"));
    press();
    press();
    m_form->show();
    QTest::qWait(50);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(m_form->close());  // no question, and no wait for the 1950 ms reply wait
    QVERIFY(timer.elapsed() < 1000);
    QVERIFY(m_services->dialogs.shown.size() == 1);
    const auto sent = m_services->port.device(2).written.size();
    QTest::qWait(2500);
    QCOMPARE(m_services->port.device(2).written.size(), sent);
}

namespace {

// Sample numbers from the data lines of the log, taken as the text before the first tab. std::stoi
// throws if a line does not start with a number.
std::vector<int> logCounts()
{
    const std::vector<std::string> lines = readLog("zrx1.txt").lines;
    std::vector<int> counts;
    // After the header and the empty line.
    for (std::size_t i = 2; i < lines.size(); ++i)
        counts.push_back(std::stoi(lines[i].substr(0, lines[i].find('\t'))));
    return counts;
}

// The bytes of the reply "+0023.5\r", returned by the responders below.
const std::vector<std::uint8_t> Reading{'+', '0', '0', '2', '3', '.', '5', '\r'};

} // namespace

void TestRunControl::aWorkerEndedByAnErrorShowsItAndResumeRecordsOn()
{
    // Shared so that every copy of the responder counts the same queries. The first measurement
    // query is answered; the second throws.
    auto queries = std::make_shared<int>(0);
    measureWith([queries](const std::vector<std::uint8_t>&) {
        if (++*queries == 2)
            throw std::runtime_error("Port gone");
        return Reading;
    });
    // The worker's exception pauses the run on its own.
    QVERIFY(QTest::qWaitFor([&] { return widgetsOf(*m_form).OpenComm->text() == QStringLiteral("&Wznów"); }, 10000));
    QVERIFY(controls().enabled(Ctl::Plik1));
    // Two dialogs: the discovery result and the error, with a full stop added to the exception
    // text.
    QVERIFY(QTest::qWaitFor([&] { return m_services->dialogs.shown.size() == 2; }, 1000));
    QCOMPARE(m_services->dialogs.shown.back().kind, std::string("error"));
    QCOMPARE(m_services->dialogs.shown.back().text, std::string("Port gone."));
    QCOMPARE(logCounts(), std::vector<int>{1});

    press();
    QCOMPARE(widgetsOf(*m_form).OpenComm->text(), QStringLiteral("&Wstrzymaj"));
    QVERIFY(!controls().enabled(Ctl::Plik1));
    // Resume goes on with the same numbering, so the second reading is sample 2.
    QVERIFY(QTest::qWaitFor([&] { return logCounts().size() == 2; }, 5000));
    QCOMPARE(logCounts(), (std::vector<int>{1, 2}));
}

// The thermometer's port stops answering calls altogether, while measuring
// or while paused: the window goes, the program ends 10 s later.
void TestRunControl::aPortCallThatNeverReturnsIsGivenUpAfterTenSeconds_data()
{
    QTest::addColumn<bool>("byExit");
    QTest::newRow("window closed") << false;
    QTest::newRow("exit while paused") << true;
}

// The port call blocks until released is set. Only the abandon hook should set it, at least 10 s
// and under 12 s after the window goes or Exit is confirmed.
void TestRunControl::aPortCallThatNeverReturnsIsGivenUpAfterTenSeconds()
{
    QFETCH(bool, byExit);
    qint64 abandonedAfter = -1;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Whatever happens, the port call returns before the window goes.
    const std::shared_ptr<void> releasedAtEnd(nullptr, [&](void*) {
        if (abandonedAfter < 0)
            release.set_value();
    });
    QElapsedTimer sinceEnd;
    // A copy of the fixture's services with abandon replaced. Assigning the new form destroys the
    // one made in init.
    FormServices services = m_services->form();
    services.abandon = [&] {
        abandonedAfter = sinceEnd.elapsed();
        release.set_value();
    };
    m_form = std::make_unique<TForm1>(services);
    // Atomic because the flag is set by whichever thread runs the port call and read by the test
    // thread.
    auto blocked = std::make_shared<std::atomic<bool>>(false);
    measureWith([blocked, released](const std::vector<std::uint8_t>&) {
        *blocked = true;
        released.wait();
        return Reading;
    });
    QVERIFY(QTest::qWaitFor([&] { return blocked->load(); }, 5000));
    // Exit while paused: the press takes effect although the query is still blocked, as the
    // re-enabled Plik1 shows.
    if (byExit) {
        press();
        QVERIFY(controls().enabled(Ctl::Plik1));
        m_services->dialogs.confirmAnswer = true;
        sinceEnd.start();
        widgetsOf(*m_form).Zakocz1->trigger();
    } else {
        m_form->show();
        sinceEnd.start();
        m_form->close();
    }
    QVERIFY(abandonedAfter >= 10000);
    QVERIFY(abandonedAfter < 12000);
    // The log is closed: a writer is let in.
    fileio::closeFile(fileio::openFile("zrx1.txt", fileio::OpenMode::Append));
}

// Ten minutes typed by mistake and taken back: the next reading comes now.
void TestRunControl::startingARecordingEndsAZoomAndResumingKeepsIt()
{
    m_services->port.add(2, answer("+0023.5\r"));
    press();
    ChartView& chart = *widgetsOf(*m_form).Chart1;
    chart.showRange(45000.0, 45000.5);
    QVERIFY(chart.zoomed());
    press();
    QCOMPARE(widgetsOf(*m_form).OpenComm->text(), QStringLiteral("&Wstrzymaj"));
    QVERIFY(!chart.zoomed());
    QVERIFY(!chart.calendar().replay);

    press(); // paused
    const auto [from, to] = chart.shownRange();
    // Halves the shown span from its left edge. For a range of 0 to 10 the chart is set to show 0
    // to 5.
    chart.showRange(from, from + (to - from) / 2);
    press(); // and on again: the same recording, the same zoom
    QCOMPARE(widgetsOf(*m_form).OpenComm->text(), QStringLiteral("&Wstrzymaj"));
    QVERIFY(chart.zoomed());
    press();
}

// Edit1, the minutes field, is set to 10 before starting, so the second reading would otherwise be
// minutes away. Setting 0 after the first reading must bring the next one within 4 s.
void TestRunControl::aMistypedIntervalCanBeTakenBack()
{
    widgetsOf(*m_form).Edit1->setText(QStringLiteral("10"));
    measureWith(test::answer("+0023.5\r"));
    QVERIFY(QTest::qWaitFor([] { return logCounts().size() == 1; }, 5000));
    QTest::qWait(500);
    widgetsOf(*m_form).Edit1->setText(QStringLiteral("0"));
    QVERIFY(QTest::qWaitFor([] { return logCounts().size() == 2; }, 4000));
}

} // namespace pom::test

QTEST_MAIN(pom::test::TestRunControl)
#include "run_control_test.moc"

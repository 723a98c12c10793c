// Live recording end to end: the real window, the real serial layer and the
// simulated thermometer on a pseudo-terminal linked as port 7.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "app_fixture.h"
#include "log_reader.h"
#include "serial_posix.h"
#include "sim_process.h"
#include "temp_dir.h"
#include "widgets_of.h"

namespace pom::test {

// Qt Test fixture that drives the real TForm1 through its main button against a thermometer
// simulator. The simulator's pseudo-terminal is linked into m_links and read through the POSIX
// serial layer. Each test function gets fresh directories and dialogs from init and is torn down
// by cleanup.
class TestRecording : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void recordsPausesResumesAndExits();
    void everyModelLogsTheCommonLayout_data();
    void everyModelLogsTheCommonLayout();

private:
    void startThermometer(const std::string& model);
    std::unique_ptr<TForm1> makeForm();
    QStringList logLines() const;
    void press() { QTest::mouseClick(widgetsOf(*m_form).OpenComm, Qt::LeftButton); }

    // A fresh WorkDir for each test function.
    std::unique_ptr<WorkDir> m_work;
    // Directory holding the simulator's port link. The serial layer made in startThermometer looks
    // up ports there.
    std::unique_ptr<TempDir> m_links;
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<SerialPort> m_port;
    // Records every dialog the form shows. The tests count its entries and read their text, title
    // and kind.
    FakeDialogs m_dialogs;
    SystemClock m_clock;
    std::unique_ptr<TForm1> m_form;
};

void TestRecording::init()
{
    // New directories and a reset FakeDialogs for each test function, so dialogs from one test
    // never count in the next.
    m_work = std::make_unique<WorkDir>();
    m_links = std::make_unique<TempDir>();
    m_dialogs = FakeDialogs{};
}

void TestRecording::cleanup()
{
    // Reverse order of creation: the form first, then the port it was given, the simulator, and
    // last the directories.
    m_form.reset();
    m_port.reset();
    m_sim.reset();
    m_links.reset();
    m_work.reset();
}

void TestRecording::startThermometer(const std::string& model)
{
    // The simulator reports a constant 23.5 for the given model, so every logged and displayed
    // reading is expected to read "+0023.5".
    m_sim = std::make_unique<SimProcess>(POM_THERMO_SIM, m_links->path(),
                                         std::vector<std::string>{"--model", model, "--constant", "23.5"});
    m_port = makePosixSerialPort(m_links->path());
    // Dates are day.month.year and times hour:minute:second, the shapes the header and reading
    // patterns below match.
    m_form = std::make_unique<TForm1>(FormServices{
        m_dialogs, *m_port, m_clock, regionalFormatsFromPatterns("%d.%m.%Y", "%H:%M:%S")});
}

QStringList TestRecording::logLines() const
{
    QStringList lines;
    // line is a per-iteration copy, so dropping the '\r' of a CRLF ending leaves the reader's
    // result as it was.
    for (std::string line : readLog("zrx1.txt").lines) {
        if (line.ends_with('\r'))
            line.pop_back();
        lines.append(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
    }
    return lines;
}

void TestRecording::recordsPausesResumesAndExits()
{
    // The first press finds the thermometer. It shows exactly one dialog naming the model and sets
    // the caption to "&Mierz".
    startThermometer("KVT-4xx");
    press();
    QCOMPARE(m_dialogs.shown.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(m_dialogs.shown[0].text), QStringLiteral("KVT-4xx"));
    QCOMPARE(widgetsOf(*m_form).OpenComm->text(), QStringLiteral("&Mierz"));

    press();
    QCOMPARE(widgetsOf(*m_form).OpenComm->text(), QStringLiteral("&Wstrzymaj"));
    // Five lines are the header, the empty line and three readings. The wait allows up to 12 s for
    // them.
    QTRY_VERIFY_WITH_TIMEOUT(logLines().size() >= 5, 12000);
    press();
    QCOMPARE(widgetsOf(*m_form).OpenComm->text(), QStringLiteral("&Wznów"));

    const QStringList lines = logLines();
    // Exactly five lines are expected, so the pause must take effect before a fourth reading is
    // written.
    QCOMPARE(lines.size(), 5);
    QVERIFY(QRegularExpression("^TORNI - Zapis temperatury:   \\d\\d\\.\\d\\d\\.\\d{4}$").match(lines[0]).hasMatch());
    QCOMPARE(lines[1], QString());
    for (int i = 1; i <= 3; ++i) {
        const QRegularExpression shape(QStringLiteral("^%1\\t\\d\\d:\\d\\d:\\d\\d\\t\\+0023\\.5$").arg(i));
        QVERIFY2(shape.match(lines[i + 1]).hasMatch(), qPrintable(lines[i + 1]));
    }

    QTest::qWait(2500);
    QCOMPARE(logLines().size(), 5);  // nothing while paused
    press();
    // Resuming continues the numbering: the sixth line is sample 4, not a new sample 1.
    QTRY_COMPARE_WITH_TIMEOUT(logLines().size(), 6, 5000);
    QVERIFY(logLines()[5].startsWith("4\t"));
    press();

    m_dialogs.confirmAnswer = true;
    // Exit is triggered from a zero-delay timer so it runs inside QApplication::exec. exec
    // returning 0 shows that the confirmed exit ended the event loop.
    QTimer::singleShot(0, m_form.get(), [this] { widgetsOf(*m_form).Zakocz1->trigger(); });
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(m_dialogs.shown.back().text, std::string("Zakończenie pomiaru i zamknięcie aplikacji?"));
    // The second pause came before exit, so no line was added after sample 4.
    QCOMPARE(logLines().size(), 6);

    // The port is free again for anyone else.
    auto other = makePosixSerialPort(m_links->path());
    // Opening COM7 from a second port object succeeds only if the form let go of the port when it
    // exited.
    const SerialHandle handle = other->createFile("\\\\.\\COM7");
    QVERIFY(handle != InvalidHandle);
    other->closeHandle(handle);
}

// One row per further model, each expected to log in the same layout as KVT-4xx.
void TestRecording::everyModelLogsTheCommonLayout_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("P-410") << "P-410";
    QTest::newRow("P-400") << "P-400";
}

void TestRecording::everyModelLogsTheCommonLayout()
{
    QFETCH(QString, model);
    startThermometer(model.toStdString());
    press();
    // at(0) throws instead of reading past the end if discovery showed no dialog.
    QCOMPARE(QString::fromStdString(m_dialogs.shown.at(0).text), model);
    press();
    // Three lines mean the header, the empty line and the first reading.
    QTRY_VERIFY_WITH_TIMEOUT(logLines().size() >= 3, 8000);
    press();
    QVERIFY2(logLines()[2].endsWith("\t+0023.5"), qPrintable(logLines()[2]));
    // Edit3 shows the latest reading exactly as it is logged.
    QCOMPARE(widgetsOf(*m_form).Edit3->text(), QStringLiteral("+0023.5"));
}

} // namespace pom::test

QTEST_MAIN(pom::test::TestRecording)
#include "recording_test.moc"

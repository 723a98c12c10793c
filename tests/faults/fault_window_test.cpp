// Faults met by the real window: the thermometer vanishing and coming back
// while it records, the log deleted under it, and a settings file that
// cannot be read at start or written at save.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app_fixture.h"
#include "fault_support.h"
#include "log_reader.h"
#include "serial_posix.h"
#include "sim_process.h"
#include "startup.h"
#include "temp_dir.h"
#include "widgets_of.h"

namespace pom::test {

namespace {

// What a test does to the settings file before the window touches it.
enum class SettingsFault { Missing, Directory, LinkLoop, ReadOnlyDisk, FullDisk };

// Missing, ReadOnlyDisk and FullDisk do nothing here: the test's caller makes the last two on a
// ScratchMount.
void spoilSettings(SettingsFault fault)
{
    if (fault == SettingsFault::Directory)
        QDir::current().mkdir("config.kvt");
    // A symlink named config.kvt that points to itself, so any open of it fails.
    if (fault == SettingsFault::LinkLoop)
        std::filesystem::create_symlink("config.kvt", "config.kvt");
}

// The log of the current folder, read afresh on each call so the QTRY macros see new lines.
LogContents currentLog()
{
    return readLog("zrx1.txt");
}

} // namespace

class TestFaultWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void vanishedThermometerBeepsEveryCycleAndRecordingGoesOnWhenItReturns();
    void deletedLogHoldsTheWindowUntilResumed();
    void deletedLogIsStartedAgainWithItsHeader_data();
    void deletedLogIsStartedAgainWithItsHeader();
    void unreadableSettingsEndStartUp_data();
    void unreadableSettingsEndStartUp();
    void unwritableSettingsAreReported_data();
    void unwritableSettingsAreReported();

private:
    // OpenComm is the one button that starts, pauses and resumes. caption() reads its text to tell
    // which state the window is in.
    void press() { QTest::mouseClick(widgetsOf(*m_form).OpenComm, Qt::LeftButton); }
    QString caption() const { return widgetsOf(*m_form).OpenComm->text(); }
    void recordThenDeleteTheLog(std::string& header);

    std::unique_ptr<AppFixture> m_fx;
    std::unique_ptr<TForm1> m_form;
};

void TestFaultWindow::init()
{
    m_fx = std::make_unique<AppFixture>();
}

void TestFaultWindow::cleanup()
{
    // The window goes first, since it was built from services the fixture owns.
    m_form.reset();
    m_fx.reset();
}

void TestFaultWindow::vanishedThermometerBeepsEveryCycleAndRecordingGoesOnWhenItReturns()
{
    TempDir links;
    SimProcess sim(POM_THERMO_SIM, links.path(), {"--ramp", "20:0.1"});
    const auto port = makePosixSerialPort(links.path());
    SystemClock clock;
    FakeDialogs& dialogs = m_fx->services.dialogs;
    // This window uses a real serial port through the simulator's links and the system clock. Only
    // the dialogs come from the fixture, to count beeps.
    m_form = std::make_unique<TForm1>(
        FormServices{dialogs, *port, clock, regionalFormatsFromPatterns("%d.%m.%Y", "%H:%M:%S")});
    // The first press leaves the caption at &Mierz, and the second starts recording.
    press();
    QCOMPARE(caption(), QStringLiteral("&Mierz"));
    press();
    QTRY_VERIFY_WITH_TIMEOUT(currentLog().counts.size() >= 2, 8000);

    // After vanish no lines may be added while the device is gone.
    QCOMPARE(QString::fromStdString(sim.command("vanish")), QStringLiteral("ok vanish"));
    const int beepsBefore = dialogs.beeps;
    const std::size_t linesBefore = currentLog().counts.size();
    // Over 6.5 s, at about one cycle every 2 s, the test allows from 2 to 4 beeps.
    QTest::qWait(6500);
    // One beep a cycle, a cycle about every 2 s: no hang and no busy loop.
    QVERIFY2(dialogs.beeps - beepsBefore >= 2 && dialogs.beeps - beepsBefore <= 4,
             qPrintable(QString::number(dialogs.beeps - beepsBefore)));
    QCOMPARE(currentLog().counts.size(), linesBefore);

    // The window still answers at once: pause and resume.
    QElapsedTimer pausing;
    pausing.start();
    press();
    QCOMPARE(caption(), QStringLiteral("&Wznów"));
    QVERIFY(pausing.elapsed() < 1000);
    press();
    QCOMPARE(caption(), QStringLiteral("&Wstrzymaj"));

    // return brings the device back, and at least two more lines must arrive within 10 s.
    QVERIFY(QString::fromStdString(sim.command("return")).startsWith("ready /"));
    QTRY_VERIFY_WITH_TIMEOUT(currentLog().counts.size() >= linesBefore + 2, 10000);
    // This press pauses, so the log is read while nothing more is written.
    press();

    const LogContents log = currentLog();
    QVERIFY(log.headed);
    QCOMPARE(QString::fromStdString(log.fault), QString());
    QCOMPARE(QString::fromStdString(countsProblem(log, 1)), QString());
    // Each reading once: the simulator's ramp rises with every reply.
    for (std::size_t i = 1; i < log.values.size(); ++i)
        QVERIFY2(std::stod(log.values[i]) > std::stod(log.values[i - 1]), log.values[i].c_str());
}

// Records a line, pauses, deletes the log and resumes: the failed line
// holds the worker as a pause would, and says why. header: the log's first
// two lines as discovery wrote them.
void TestFaultWindow::recordThenDeleteTheLog(std::string& header)
{
    // Port 7 of the fake port is given the reply +0023.5 ended by a carriage return.
    m_fx->services.port.add(7, answer("+0023.5\r"));
    m_form = std::make_unique<TForm1>(m_fx->services.form());
    FakeDialogs& dialogs = m_fx->services.dialogs;
    // Two presses start recording. Once a line is there, the third press pauses.
    press();
    press();
    QTRY_VERIFY_WITH_TIMEOUT(currentLog().counts.size() >= 1, 5000);
    press();
    const std::string before = readBytes("zrx1.txt");
    // Everything up to and including the first empty line, CRLF CRLF, is taken as the header.
    header = before.substr(0, before.find("\r\n\r\n") + 4);
    QVERIFY(QFile::remove("zrx1.txt"));
    // A resume with the log gone shows &Wstrzymaj at once. The failed line then turns the caption
    // back to &Wznów and shows one error dialog.
    press();
    QCOMPARE(caption(), QStringLiteral("&Wstrzymaj"));

    QTRY_COMPARE_WITH_TIMEOUT(caption(), QStringLiteral("&Wznów"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.shown.back().kind, std::string("error"), 1000);
    QCOMPARE(dialogs.shown.back().text, std::string("File not found."));
}

void TestFaultWindow::deletedLogHoldsTheWindowUntilResumed()
{
    std::string header;
    recordThenDeleteTheLog(header);
    if (QTest::currentTestFailed())
        return;
    FakeDialogs& dialogs = m_fx->services.dialogs;
    // Plik1 stays enabled while the line is held, as in a pause.
    QVERIFY(m_form->controls().enabled(Ctl::Plik1));
    const int held = m_form->state().SampleCount;
    const std::size_t shown = dialogs.shown.size();
    // During 2.5 s held, no line is counted and no further dialog appears, so the failure is shown
    // once, not every cycle.
    QTest::qWait(2500);
    QCOMPARE(m_form->state().SampleCount, held);
    QCOMPARE(dialogs.shown.size(), shown);
    QVERIFY(!QFile::exists("zrx1.txt"));

    // An empty file made by hand, then resume. countsProblem is given held here where the fresh
    // recordings pass 1, and no new dialog may appear.
    std::ofstream{"zrx1.txt"};
    press();
    QCOMPARE(caption(), QStringLiteral("&Wstrzymaj"));
    QTRY_VERIFY_WITH_TIMEOUT(currentLog().counts.size() >= 2, 6000);
    press();
    const LogContents log = currentLog();
    QCOMPARE(QString::fromStdString(log.fault), QString());
    QCOMPARE(QString::fromStdString(countsProblem(log, held)), QString());
    QCOMPARE(dialogs.shown.size(), shown);
}

void TestFaultWindow::deletedLogIsStartedAgainWithItsHeader_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::newRow("resume") << false;
    QTest::newRow("Zapisuj jako, then resume") << true;
}

// Nobody has to make the file again by hand: a resume, or Save as, starts a
// new log with the header as discovery wrote it, then the held line.
void TestFaultWindow::deletedLogIsStartedAgainWithItsHeader()
{
    QFETCH(bool, saveAs);
    std::string header;
    recordThenDeleteTheLog(header);
    if (QTest::currentTestFailed())
        return;
    FakeDialogs& dialogs = m_fx->services.dialogs;
    const int held = m_form->state().SampleCount;
    const std::size_t shown = dialogs.shown.size();

    std::string logName = "zrx1.txt";
    // nextSave answers the save dialog with nowy.txt in the current folder. No dialog is added,
    // the log name switches, and the new file holds exactly the header.
    if (saveAs) {
        logName = (QDir::currentPath() + "/nowy.txt").toStdString();
        dialogs.nextSave = logName;
        m_form->Zapisz1Click();
        QCOMPARE(dialogs.shown.size(), shown);
        QCOMPARE(m_form->state().LogFileName, logName);
        QCOMPARE(readBytes(logName), header);
    }
    press();
    QCOMPARE(caption(), QStringLiteral("&Wstrzymaj"));
    QTRY_VERIFY_WITH_TIMEOUT(readLog(logName).counts.size() >= 2, 6000);
    press();
    const LogContents log = readLog(logName);
    // The log written after resume starts with the same header bytes, whichever file it went to.
    QCOMPARE(readBytes(logName).substr(0, header.size()), header);
    QVERIFY(log.headed);
    QCOMPARE(QString::fromStdString(log.fault), QString());
    QCOMPARE(QString::fromStdString(countsProblem(log, held)), QString());
    QCOMPARE(dialogs.shown.size(), shown);
}

void TestFaultWindow::unreadableSettingsEndStartUp_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << int(SettingsFault::Missing) << "File not found.";
    QTest::newRow("a directory") << int(SettingsFault::Directory) << "File access denied.";
    QTest::newRow("a link to itself") << int(SettingsFault::LinkLoop) << "Invalid filename.";
}

void TestFaultWindow::unreadableSettingsEndStartUp()
{
    QFETCH(int, fault);
    QFETCH(QString, message);
    spoilSettings(static_cast<SettingsFault>(fault));
    // Should start-up go on after all, the event loop is ended rather than waited for.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QApplication::exit(99); });
    guard.start(3000);

    // Start-up ends with exit code 1 and exactly one dialog, an applicationError report.
    const int code = runApplication(m_fx->services.form(), StartupOptions{"/usr/bin/pomiarownik"});
    QCOMPARE(code, 1);
    const auto& shown = m_fx->services.dialogs.shown;
    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(shown[0].kind, std::string("applicationError"));
    // The eight upper-case hex digits match any address. The message is escaped, so its dot
    // matches only a dot.
    const QRegularExpression report("^Exception EInOutError in module pomiarownik at [0-9A-F]{8}\\.\\n"
                                    + QRegularExpression::escape(message) + "$");
    QVERIFY2(report.match(QString::fromStdString(shown[0].text)).hasMatch(), shown[0].text.c_str());
}

void TestFaultWindow::unwritableSettingsAreReported_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("a directory") << int(SettingsFault::Directory) << "File access denied.";
    QTest::newRow("read-only disk") << int(SettingsFault::ReadOnlyDisk) << "File access denied.";
    QTest::newRow("full disk") << int(SettingsFault::FullDisk) << "Disk full.";
}

void TestFaultWindow::unwritableSettingsAreReported()
{
    QFETCH(int, fault);
    QFETCH(QString, message);
    const auto kind = static_cast<SettingsFault>(fault);
    const QString before = QDir::currentPath();
    std::unique_ptr<ScratchMount> disk;
    // Only the disk faults need a tmpfs, and so root. Without root the row is skipped before the
    // current folder is changed. Otherwise the current folder moves onto the tmpfs, so the
    // settings file is saved there.
    if (kind == SettingsFault::ReadOnlyDisk || kind == SettingsFault::FullDisk) {
        if (!ScratchMount::available())
            QSKIP("needs root to mount a tmpfs");
        disk = std::make_unique<ScratchMount>(256);
        QDir::setCurrent(QString::fromStdString(disk->path()));
    }
    // The fault is made after the window exists, so only the save done by Button1 meets it.
    m_form = std::make_unique<TForm1>(m_fx->services.form());
    spoilSettings(kind);
    if (kind == SettingsFault::ReadOnlyDisk)
        disk->remount(true);
    if (kind == SettingsFault::FullDisk)
        disk->fill();

    QTest::mouseClick(widgetsOf(*m_form).Button1, Qt::LeftButton);
    const auto& shown = m_fx->services.dialogs.shown;
    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(shown[0].kind, std::string("error"));
    QCOMPARE(QString::fromStdString(shown[0].text), message);
    // The window goes on: a second save reports again.
    QTest::mouseClick(widgetsOf(*m_form).Button1, Qt::LeftButton);
    QCOMPARE(shown.size(), std::size_t{2});

    // The window is destroyed while still in the tmpfs folder. disk is unmounted only when it goes
    // out of scope after the folder is restored.
    m_form.reset();
    QDir::setCurrent(before);
}

} // namespace pom::test

QTEST_MAIN(pom::test::TestFaultWindow)
#include "fault_window_test.moc"

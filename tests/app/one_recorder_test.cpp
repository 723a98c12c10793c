// One recorder per folder: a second window started where one records
// changes nothing there, a lock left by a killed process is no lock, and a
// log in such a folder can still be replayed elsewhere. An earlier
// recording that could not be kept is never written into.
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

#include <sys/mount.h>
#include <unistd.h>

#include "app_fixture.h"
#include "chart_model.h"
#include "fault_support.h"
#include "folder_lock.h"
#include "log_reader.h"
#include "rec_process.h"
#include "startup.h"
#include "temp_dir.h"
#include "widgets_of.h"

namespace pom::test {

namespace {

const std::string Settings = "TORNI - Jednokanalowy pomiarownik temperatury. Plik konfiguracyjny\r\n"
                            "25\r\n22\r\n0\r\nauto\r\nblank\r\n255\r\n100\r\n0\r\n0\r\n";
// This log has a header and one reading. The tests compare files against it byte for byte to prove
// nothing was written into them.
const std::string Recorded = "TORNI - Zapis temperatury:   11.12.2026\r\n\r\n1\t18:04:03\t+0021.5\r\n";
const StartupOptions Program{"/usr/bin/pomiarownik"};

std::string contents(const QString& name)
{
    return readBytes(name.toStdString());
}

// Every name in the working folder, the hidden lock file included.
QStringList folderNames()
{
    // Sorting by name makes two listings of the same folder compare equal as lists.
    return QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// This returns null when no window is visible, for example when start-up was refused.
TForm1* shownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TForm1*>(widget); form && form->isVisible())
            return form;
    return nullptr;
}

// Starts the program as main does; once its window is up, runs during() and
// ends it as closing the window would. The program's exit code.
int runProgram(const FormServices& services, const std::function<void()>& during)
{
    // The zero-delay single-shot fires only once runApplication's event loop is running, that is,
    // after start-up. during() runs inside that loop, and exit(0) ends it so runApplication
    // returns. The timer and during both outlive that call, so the reference capture holds.
    QTimer once;
    once.setSingleShot(true);
    QObject::connect(&once, &QTimer::timeout, qApp, [&during] {
        during();
        QApplication::exit(0);
    });
    once.start(0);
    return runApplication(services, Program);
}

const RegionalFormats Formats = regionalFormatsFromPatterns("%d.%m.%Y", "%H:%M:%S");

} // namespace

class TestOneRecorder : public QObject {
    Q_OBJECT

private slots:
    void init() { m_fx = std::make_unique<AppFixture>(); }
    void cleanup() { m_fx.reset(); }

    void aSecondWindowChangesNothingInTheFolderWhereOneRecords();
    void aLockLeftByAKilledProcessDoesNotBlockTheNextStart();
    void aLogInAFolderWhereAnotherRecordsCanBeReplayed();
    void anEarlierRecordingThatCouldNotBeKeptIsNeverWrittenInto();

private:
    // The fixture's fake dialogs and port are shared, with the clock chosen by each test.
    FormServices services(Clock& clock)
    {
        return FormServices{m_fx->services.dialogs, m_fx->services.port, clock, Formats};
    }
    std::vector<FakeDialogs::Shown>& shown() { return m_fx->services.dialogs.shown; }

    std::unique_ptr<AppFixture> m_fx;
};

void TestOneRecorder::aSecondWindowChangesNothingInTheFolderWhereOneRecords()
{
    writeBytes("config.kvt", Settings);
    m_fx->services.port.add(7, answer("+0021.5\r"));
    SystemClock clock;
    FakeDialogs secondDialogs;
    FakeSerialPort secondPort;
    secondPort.add(7, answer("+0030.0\r"));
    std::string before;
    QStringList namesBefore;
    // second stays -1, and rec keeps status -1, if during() returns early. The comparisons below
    // then fail instead of passing by default.
    int second = -1;
    int samplesAfter = 0;
    TempDir recOutput, recData;
    RecResult rec{-1, {}, {}};

    const int first = runProgram(services(clock), [&] {
        TForm1* form = shownWindow();
        if (!form)
            return;
        QTest::mouseClick(widgetsOf(*form).OpenComm, Qt::LeftButton);  // Połącz
        QTest::mouseClick(widgetsOf(*form).OpenComm, Qt::LeftButton);  // Mierz
        // If the first reading never comes within five seconds, the rest is skipped and the checks
        // after the run fail.
        if (!QTest::qWaitFor([form] { return form->state().SampleCount >= 1; }, 5000))
            return;
        before = contents("zrx1.txt");
        namesBefore = folderNames();
        // A nested start in the same folder, with its own dialogs and port, is expected to return
        // 1 after one error box, without ever opening its port.
        second = runApplication(FormServices{secondDialogs, secondPort, clock, Formats}, Program);
        // The windowless recorder, too, keeps its hands off the folder.
        const std::string here = QDir::currentPath().toStdString();
        rec = runRec(RecLaunch{{"--dir", here}, here, recOutput.path(), {"XDG_DATA_HOME=" + recData.path()}});
        // The result is not needed: samplesAfter is checked instead, and it shows the first window
        // kept recording after both refusals.
        [[maybe_unused]] const bool recordedOn = QTest::qWaitFor([form] { return form->state().SampleCount >= 3; }, 8000);
        samplesAfter = form->state().SampleCount;
    });

    QCOMPARE(first, 0);
    QCOMPARE(second, 1);
    QCOMPARE(secondDialogs.shown.size(), std::size_t{1});
    QCOMPARE(secondDialogs.shown[0].kind, std::string("error"));
    QCOMPARE(secondDialogs.shown[0].text, std::string("Pomiarownik już pracuje w tym folderze."));
    QCOMPARE(secondPort.opens, 0);
    QCOMPARE(rec.status, 2);
    QCOMPARE(linesOf(rec.err).size(), std::size_t{1});
    QVERIFY2(rec.err.find("Pomiarownik już pracuje w tym folderze.") != std::string::npos, rec.err.c_str());
    QCOMPARE(rec.out, std::string());
    // Nothing kept, emptied or made: the first window's log only grew by its own lines.
    QCOMPARE(folderNames(), namesBefore);
    QVERIFY(namesBefore.contains(".pomiarownik.lock"));
    QVERIFY(contents("zrx1.txt").starts_with(before));
    QVERIFY(samplesAfter >= 3);
    const LogContents log = readLog("zrx1.txt");
    QVERIFY(log.headed);
    QCOMPARE(log.fault, std::string());
    QCOMPARE(countsProblem(log, 1), std::string());
    // First and last values both come from the first window's port. No reading from the second
    // port's answer ever reached the log.
    QCOMPARE(log.values.front(), std::string("+0021.5"));
    QCOMPARE(log.values.back(), std::string("+0021.5"));
}

void TestOneRecorder::aLockLeftByAKilledProcessDoesNotBlockTheNextStart()
{
    writeBytes("config.kvt", Settings);
    writeBytes("zrx1.txt", Recorded);
    writeBytes(".pomiarownik.lock", {});
    SystemClock clock;
    // The lock is held by another process until kill(), so the first start must be refused and
    // must leave the log untouched.
    LockHolder holder(".pomiarownik.lock");
    QCOMPARE(runApplication(services(clock), Program), 1);
    QCOMPARE(shown().size(), std::size_t{1});
    QCOMPARE(shown()[0].text, std::string("Pomiarownik już pracuje w tym folderze."));
    QCOMPARE(contents("zrx1.txt"), Recorded);

    holder.kill();
    // The earlier refusal box is cleared, so the next check covers only the second start.
    shown().clear();
    bool windowUp = false;
    QCOMPARE(runProgram(services(clock), [&windowUp] { windowUp = shownWindow() != nullptr; }), 0);
    QVERIFY(windowUp);
    QVERIFY(shown().empty());
    // This start kept the recording, as any start does.
    QCOMPARE(contents("zrx1.txt"), std::string());
    QCOMPARE(QDir::current().entryList({"zrx1-*.txt"}, QDir::Files).size(), 1);
}

void TestOneRecorder::aLogInAFolderWhereAnotherRecordsCanBeReplayed()
{
    QTemporaryDir other;
    const QString log = other.filePath("zrx1.txt");
    writeBytes(log.toStdString(), Recorded);
    FolderLock recorder;
    // take succeeds here, so the other folder is locked as if a recorder worked there. The replay
    // below must still read the log and leave it byte for byte as written.
    QVERIFY(recorder.take(other.path().toStdString()));
    SystemClock clock;
    TForm1 form(services(clock));
    m_fx->services.dialogs.nextOpen = log.toStdString();
    widgetsOf(form).Otwrz1->trigger();
    QVERIFY(shown().empty());
    QCOMPARE(form.chartModel().pointCount(), std::size_t{1});
    QCOMPARE(contents(log), Recorded);
}

void TestOneRecorder::anEarlierRecordingThatCouldNotBeKeptIsNeverWrittenInto()
{
    // Bind-mounting needs root, so without it the test is skipped, not failed.
    if (::geteuid() != 0)
        QSKIP("needs root to bind a file over itself");
    writeBytes("zrx1.txt", Recorded);
    // zrx1.txt made its own mount point: the folder cannot rename it, while
    // the file itself stays writable.
    const QByteArray path = QDir::current().absoluteFilePath("zrx1.txt").toLocal8Bit();
    // The file is bind-mounted onto itself, which makes it its own mount point.
    QVERIFY(::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0);
    // The deleter unmounts with MNT_DETACH when the test leaves this scope, even through a failing
    // QVERIFY. path is declared first, so it outlives the pointer's use of its data.
    const std::unique_ptr<const char, void (*)(const char*)> unmount(
        path.constData(), [](const char* p) { ::umount2(p, MNT_DETACH); });
    m_fx->services.port.add(7, answer("+0021.5\r"));
    SystemClock clock;
    // Building the form runs the start, which tries to keep zrx1.txt, fails, shows one error and
    // leaves the caption without a file name.
    auto form = std::make_unique<TForm1>(services(clock));
    const auto press = [&form] { QTest::mouseClick(widgetsOf(*form).OpenComm, Qt::LeftButton); };
    const std::string refusal = EarlierRecordingMessage;

    // The start reports that the recording could not be kept.
    QCOMPARE(shown().size(), std::size_t{1});
    QCOMPARE(shown()[0].kind, std::string("error"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Pomiarownik"));
    // "Połącz" finds the thermometer, then refuses the header.
    press();
    // The second box is discovery's message naming the thermometer. The third is the refusal to
    // write a header into the old log.
    QCOMPARE(shown().size(), std::size_t{3});
    QCOMPARE(shown()[1].text, std::string("KVT-4xx"));
    QCOMPARE(shown()[2].kind, std::string("error"));
    QCOMPARE(shown()[2].text, refusal);
    // Measuring needs "Zapisuj jako" first.
    press();
    // Measuring is refused with the same message, the button stays on Mierz, and the old log is
    // still unchanged.
    QCOMPARE(shown().size(), std::size_t{4});
    QCOMPARE(shown()[3].text, refusal);
    QCOMPARE(widgetsOf(*form).OpenComm->text(), QStringLiteral("&Mierz"));
    QCOMPARE(contents("zrx1.txt"), Recorded);

    const QString chosen = QDir::current().absoluteFilePath("pomiar.txt");
    // Save as gives the window a new log. It shows no box, switches the caption, and writes a
    // fresh header there.
    m_fx->services.dialogs.nextSave = chosen.toStdString();
    widgetsOf(*form).Zapisz1->trigger();
    QCOMPARE(shown().size(), std::size_t{4});
    QCOMPARE(form->windowTitle(), "Pomiarownik.     " + chosen);
    QVERIFY(contents(chosen).starts_with("TORNI - Zapis temperatury:   "));
    press();
    QCOMPARE(widgetsOf(*form).OpenComm->text(), QStringLiteral("&Wstrzymaj"));
    QTRY_COMPARE_WITH_TIMEOUT(form->state().SampleCount, 1, 5000);
    form.reset();
    // After the form is destroyed, the reading has gone to the chosen file only, and that file
    // reads back with no fault.
    QCOMPARE(contents("zrx1.txt"), Recorded);
    QVERIFY(contents(chosen).ends_with("\t+0021.5\r\n"));
    QCOMPARE(readLog(chosen.toStdString()).fault, std::string());
}

} // namespace pom::test

QTEST_MAIN(pom::test::TestOneRecorder)
#include "one_recorder_test.moc"

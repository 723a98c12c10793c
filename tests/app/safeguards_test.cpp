// The window left recording for days: the last recording survives a
// restart, the settings it saves can be read back, a reading that is not a
// number is never drawn, a silent thermometer is noticed, and the button
// says which thermometer and port are in use.
#include <QChart>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <filesystem>
#include <memory>

#include "app_fixture.h"
#include "chart_view.h"
#include "startup.h"
#ifndef _WIN32
#include "fault_support.h"
#include "widgets_of.h"
#endif

namespace pom::test {

namespace {

// A finished log: header, empty line and one reading, with CRLF line endings.
const QByteArray Recorded = "TORNI - Zapis temperatury:   11.12.2026\r\n\r\n1\t18:04:03\t+0021.5\r\n";
// 2026-12-11 18:04:05, local time.
const QDateTime LastWritten(QDate(2026, 12, 11), QTime(18, 4, 5));
const QString KeptName = QStringLiteral("zrx1-20261211-180405.txt");

// "(missing)" lets a comparison tell an absent file from an empty one.
QByteArray contents(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// With the default invalid time, the file keeps whatever time the write gave it. QVERIFY failing
// here returns from this helper only, but the failure is still recorded for the test.
void writeFile(const QString& name, const QByteArray& bytes, const QDateTime& written = {})
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    QVERIFY(file.flush());  // closing then writes nothing that would touch the time
    if (written.isValid())
        QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
}

// A header line followed by ten values, each ended by CRLF, loaded before the fields are edited.
const QByteArray Settings = "TORNI - Jednokanalowy pomiarownik temperatury. Plik konfiguracyjny\r\n"
                            "25\r\n22\r\n0\r\nauto\r\nblank\r\n255\r\n100\r\n1\r\n30\r\n";

} // namespace

class TestSafeguards : public QObject {
    Q_OBJECT

private slots:
    // A new AppFixture per test function; each test makes its own form.
    void init() { m_fx = std::make_unique<AppFixture>(); }
    void cleanup();

    void theLastRecordingIsKeptUnderItsTime_data();
    void theLastRecordingIsKeptUnderItsTime();
    void theRecordingIsKeptWhenTheStartThenFails();
    void aRecordingThatCannotBeKeptIsNotEmptied();

    void aSaveTheNextStartCouldNotReadIsRefused_data();
    void aSaveTheNextStartCouldNotReadIsRefused();

    void theButtonNamesTheThermometerAndItsPort_data();
    void theButtonNamesTheThermometerAndItsPort();

    void garbageAndSilenceNeverLookLikeAReading();

private:
    const std::vector<FakeDialogs::Shown>& shown() const { return m_fx->services.dialogs.shown; }
    void press() { QTest::mouseClick(widgetsOf(*m_form).OpenComm, Qt::LeftButton); }

    std::unique_ptr<AppFixture> m_fx;
    std::unique_ptr<TForm1> m_form;
};

// The form goes before the fixture whose services it was given.
void TestSafeguards::cleanup()
{
    m_form.reset();
    m_fx.reset();
}

// taken lists names already present. The kept copy takes the first free name: the plain one, then
// -2, then -3.
void TestSafeguards::theLastRecordingIsKeptUnderItsTime_data()
{
    QTest::addColumn<QStringList>("taken");  // names already in the folder
    QTest::addColumn<QString>("kept");
    QTest::newRow("free name") << QStringList{} << KeptName;
    QTest::newRow("name taken")
        << QStringList{KeptName} << QStringLiteral("zrx1-20261211-180405-2.txt");
    QTest::newRow("two names taken")
        << QStringList{KeptName, QStringLiteral("zrx1-20261211-180405-2.txt")}
        << QStringLiteral("zrx1-20261211-180405-3.txt");
}

void TestSafeguards::theLastRecordingIsKeptUnderItsTime()
{
    QFETCH(QStringList, taken);
    QFETCH(QString, kept);
    for (const QString& name : taken)
        writeFile(name, "an earlier run's file\r\n");
    writeFile("zrx1.txt", Recorded, LastWritten);

    // Constructing the form alone keeps the old log. No dialog appears, zrx1.txt is emptied, the
    // copy matches byte for byte and earlier files are untouched. The file count is taken plus
    // zrx1.txt and the copy.
    m_form = std::make_unique<TForm1>(m_fx->services.form());
    QVERIFY(shown().empty());
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Pomiarownik.     zrx1.txt"));
    QCOMPARE(QFile("zrx1.txt").size(), 0);
    QCOMPARE(contents(kept), Recorded);
    for (const QString& name : taken)
        QCOMPARE(contents(name), QByteArray("an earlier run's file\r\n"));
    QCOMPARE(QDir::current().entryList(QDir::Files).size(), taken.size() + 2);

    // An empty default log has nothing to keep.
    m_form.reset();
    // The second form finds zrx1.txt empty and makes no copy.
    m_form = std::make_unique<TForm1>(m_fx->services.form());
    QCOMPARE(QDir::current().entryList(QDir::Files).size(), taken.size() + 2);
}

void TestSafeguards::theRecordingIsKeptWhenTheStartThenFails()
{
    writeFile("zrx1.txt", Recorded, LastWritten);
    // If start-up enters the event loop instead of failing, the loop ends with 99 after 3 s, so
    // the comparison fails rather than the test hanging.
    QTimer guard;  // should start-up go on after all
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QApplication::exit(99); });
    guard.start(3000);

    // Start-up fails with 1 and one dialog ending in "File not found.". The log had already been
    // kept and emptied by then.
    QCOMPARE(runApplication(m_fx->services.form(), StartupOptions{"/usr/bin/pomiarownik"}), 1);
    QCOMPARE(shown().size(), std::size_t{1});
    QVERIFY(QString::fromStdString(shown()[0].text).endsWith("\nFile not found."));
    QCOMPARE(contents(KeptName), Recorded);
    QCOMPARE(QFile("zrx1.txt").size(), 0);
}

void TestSafeguards::aRecordingThatCannotBeKeptIsNotEmptied()
{
#ifdef _WIN32
    QSKIP("needs a tmpfs");
#else
    if (!ScratchMount::available())
        QSKIP("needs root to mount a tmpfs");
    // The test moves into the scratch mount, so the previous directory is restored at the end.
    const QString before = QDir::currentPath();
    ScratchMount disk(256);
    QDir::setCurrent(QString::fromStdString(disk.path()));
    writeFile("zrx1.txt", Recorded, LastWritten);
    // After the remount, keeping the log fails with the access error. The log stays whole and no
    // partial copy is left beside it.
    disk.remount(true);

    m_form = std::make_unique<TForm1>(m_fx->services.form());
    QCOMPARE(shown().size(), std::size_t{1});
    QCOMPARE(shown()[0].kind, std::string("error"));
    QCOMPARE(shown()[0].text, std::string("File access denied."));
    // As when the default log cannot be made: the caption step is skipped.
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Pomiarownik"));
    // The default log name is still set even though the caption step was skipped.
    QCOMPARE(m_form->state().LogFileName, std::string("zrx1.txt"));
    QCOMPARE(contents("zrx1.txt"), Recorded);
    QCOMPARE(QDir::current().entryList(QDir::Files), QStringList{"zrx1.txt"});

    m_form.reset();
    QDir::setCurrent(before);
#endif
}

// Each row types minutes and seconds, then saves. A refused save names the field or fields and
// leaves config.kvt byte for byte as loaded. An empty minutes field, "$A" and "  7" are accepted
// and must read back as typed.
void TestSafeguards::aSaveTheNextStartCouldNotReadIsRefused_data()
{
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("refusal");  // empty: the save goes through
    const QString minutes = QString::fromUtf8(
        "Nie zapisano ustawień: w polu „min” nie ma poprawnej liczby całkowitej.");
    const QString seconds = QString::fromUtf8(
        "Nie zapisano ustawień: w polu „sek” nie ma poprawnej liczby całkowitej.");
    QTest::newRow("letter in sek") << "0" << "x" << seconds;
    QTest::newRow("trailing space in min") << "5 " << "0" << minutes;
    // 33 characters: 32 spaces, then 5.
    QTest::newRow("min cut short at the next start") << QString(32, ' ') + "5" << "0" << minutes;
    QTest::newRow("both") << "-" << "1.5" << QString::fromUtf8(
        "Nie zapisano ustawień: w polach „min” i „sek” nie ma poprawnych liczb całkowitych.");
    QTest::newRow("empty and zero") << "" << "0" << "";
    QTest::newRow("hexadecimal and spaces") << "$A" << "  7" << "";
}

void TestSafeguards::aSaveTheNextStartCouldNotReadIsRefused()
{
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);
    QFETCH(QString, refusal);
    writeFile("config.kvt", Settings);
    m_form = std::make_unique<TForm1>(m_fx->services.form());
    // Loading the settings first gives the save a complete file to write from.
    LoadSettingsStep(*m_form);
    widgetsOf(*m_form).Edit1->setText(minutes);
    widgetsOf(*m_form).Edit2->setText(seconds);
    auto& dialogs = m_fx->services.dialogs;
    dialogs.shown.clear();  // the change handlers' own reports

    // Button1 saves the settings.
    QTest::mouseClick(widgetsOf(*m_form).Button1, Qt::LeftButton);
    if (!refusal.isEmpty()) {
        QCOMPARE(shown().size(), std::size_t{1});
        QCOMPARE(shown()[0].kind, std::string("error"));
        QCOMPARE(QString::fromStdString(shown()[0].text), refusal);
        QCOMPARE(contents("config.kvt"), Settings);
        return;
    }
    QVERIFY(shown().empty());
    // What was saved starts the next window without an error.
    m_form.reset();
    m_form = std::make_unique<TForm1>(m_fx->services.form());
    LoadSettingsStep(*m_form);
    QCOMPARE(widgetsOf(*m_form).Edit1->text(), minutes);
    QCOMPARE(widgetsOf(*m_form).Edit2->text(), seconds);
}

// The fake's reply on the given port decides which model discovery reports. The tooltip is
// "<model> na COM<port>". The "?" reply finds nothing, so the tooltip stays empty and the caption
// stays "&Połącz".
void TestSafeguards::theButtonNamesTheThermometerAndItsPort_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("tip");
    QTest::newRow("KVT-4xx") << 7 << "+0023.5\r" << "KVT-4xx na COM7";
    QTest::newRow("P-410") << 33 << "1+0023.5\r" << "P-410 na COM33";
    QTest::newRow("P-400") << 1 << "+00235\r" << "P-400 na COM1";
    QTest::newRow("nothing found") << 2 << "?\r" << "";
}

void TestSafeguards::theButtonNamesTheThermometerAndItsPort()
{
    QFETCH(int, port);
    QFETCH(QString, reply);
    QFETCH(QString, tip);
    m_fx->services.port.add(port, answer(reply.toStdString()));
    m_form = std::make_unique<TForm1>(m_fx->services.form());
    // No tooltip before discovery.
    QCOMPARE(widgetsOf(*m_form).OpenComm->toolTip(), QString());
    press();
    QCOMPARE(widgetsOf(*m_form).OpenComm->toolTip(), tip);
    QCOMPARE(widgetsOf(*m_form).OpenComm->text(), tip.isEmpty() ? QStringLiteral("&Połącz") : QStringLiteral("&Mierz"));
}

// A reading, a reply that is no number, then silence, then a reading again.
void TestSafeguards::garbageAndSilenceNeverLookLikeAReading()
{
    // The first reply answers discovery.
    static const char* const replies[] = {"+0021.3\r", "+0021.3\r", "x?!zz!!\r", "", "", "+0022.0\r"};
    std::atomic<std::size_t> query{0};
    m_fx->services.port.add(7, [&](const std::vector<std::uint8_t>&) {
        const std::string reply = replies[std::min(query++, std::size(replies) - 1)];
        return std::vector<std::uint8_t>(reply.begin(), reply.end());
    });
    // A real clock, so cycles and the note's delay run in real seconds; hence the 5 to 6 s waits.
    SystemClock clock;
    FakeDialogs& dialogs = m_fx->services.dialogs;
    m_form = std::make_unique<TForm1>(FormServices{dialogs, m_fx->services.port, clock,
                                                   regionalFormatsFromPatterns("%d.%m.%Y", "%H:%M:%S")});
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    widgetsOf(*m_form).CheckBox1->setChecked(true);
    widgetsOf(*m_form).CheckBox3->setChecked(true);
    widgetsOf(*m_form).Edit4->setText("22.5");
    // The lower threshold is typed with a decimal comma.
    widgetsOf(*m_form).Edit5->setText("21,3");
    press();
    press();
    const PlotNote& note = widgetsOf(*m_form).Chart1->noReadingNote();

    // A lower threshold with a fraction: 21.3 raises the blue alarm.
    QTRY_COMPARE_WITH_TIMEOUT(m_form->state().SampleCount, 1, 5000);
    QTRY_COMPARE(widgetsOf(*m_form).Label6->isVisible(), true);
    const QColor blue = widgetsOf(*m_form).Edit3->palette().color(QPalette::Base);
    QCOMPARE(blue, QColor(Qt::blue));

    // Not a number: logged and shown as it came, neither drawn nor judged.
    QTRY_COMPARE_WITH_TIMEOUT(widgetsOf(*m_form).Edit3->text(), QStringLiteral("x?!zz!!"), 5000);
    QTRY_VERIFY(contents("zrx1.txt").endsWith("\tx?!zz!!\r\n"));
    // The garbage reply adds no point and keeps the blue colour and Label6 from the last number.
    QCOMPARE(m_form->chartModel().pointCount(), std::size_t{1});
    QCOMPARE(widgetsOf(*m_form).Edit3->palette().color(QPalette::Base), blue);
    QVERIFY(widgetsOf(*m_form).Label6->isVisible());
    const QString lastLine = QString::fromLatin1(contents("zrx1.txt")).trimmed().split("\r\n").last();
    // The time field of the garbage line. Both the tooltip and the later note take this time, so a
    // reply that is not a number still counts as the last reply.
    const QString readAt = lastLine.section('\t', 1, 1);
    QCOMPARE(widgetsOf(*m_form).Edit3->toolTip(), "Odczyt z godziny " + readAt);
    QVERIFY(!note.isShown());

    // Two cycles without a reply: the note, in red, in the plot's top-right corner.
    QTRY_VERIFY_WITH_TIMEOUT(note.isShown(), 6000);
    QCOMPARE(note.text(), "Brak odczytu od " + readAt);
    QCOMPARE(note.colour(), QColor(Qt::red));
    const QRectF plot = widgetsOf(*m_form).Chart1->chart()->plotArea();
    QVERIFY(plot.contains(note.rect()));
    // The note lies inside the plot area, with its right edge and top each within 10 px of the
    // plot's right edge and top.
    QVERIFY(note.rect().right() > plot.right() - 10 && note.rect().top() < plot.top() + 10);
    QCOMPARE(widgetsOf(*m_form).Edit3->text(), QStringLiteral("x?!zz!!"));
    QCOMPARE(widgetsOf(*m_form).Edit3->toolTip(), "Odczyt z godziny " + readAt);
    QCOMPARE(m_form->state().SampleCount, 2);

    // The next reading takes the note away.
    QTRY_COMPARE_WITH_TIMEOUT(m_form->state().SampleCount, 3, 6000);
    QTRY_VERIFY(!note.isShown());
    press();
    QCOMPARE(m_form->chartModel().pointCount(), std::size_t{2});
    // The pause settles once the third line is down, which may be just after the press.
    QTRY_COMPARE(contents("zrx1.txt").count('\n'), 5);  // header, empty line, three readings
}

} // namespace pom::test

QTEST_MAIN(pom::test::TestSafeguards)
#include "safeguards_test.moc"

// "Otwórz" on a log that another recorder is still writing: the window
// follows it. Lines another process appends appear, a half line waits for
// its end, a file put in its place is replayed from its start, a file that
// goes leaves the chart with a note, and a bad line ends the following.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>
#include <memory>

#include "chart_view.h"
#include "window_fixture.h"
#include "widgets_of.h"

using namespace pom;
using namespace pom::test;

namespace {

constexpr int Bound = 2000;  // ms: a line is drawn within a second; room for a busy machine
constexpr double Second = 1.0 / 86400;
const QByteArray Header = "TORNI - Zapis temperatury:   05.03.2024\r\n\r\n";

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Through a handle of our own, as a second recorder in this process would.
void appendFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Through another process, as the service writes its log.
void appendFromAnotherProcess(const QString& path, const QByteArray& bytes)
{
    QProcess shell;
    shell.start("/bin/sh", {"-c", "printf '%s' \"$1\" >> \"$2\"", "sh", QString::fromLatin1(bytes), path});
    QVERIFY(shell.waitForFinished(Bound));
    QCOMPARE(shell.exitCode(), 0);
}

} // namespace

class TestLogFollow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_world.reset(); }

    void linesAnotherProcessAppendsAppearWithTheirAlarm();
    void aHalfLineWaitsForItsEnd();
    void aFilePutInItsPlaceIsReplayedFromItsStart();
    void aFileThatGoesLeavesTheChartAndSaysSo();
    void aBadLineEndsTheFollowingWithOneReport();
    void anotherReplayEndsTheFollowing();

private:
    TForm1& form() { return m_world->form; }
    const std::vector<ChartPoint>& points() { return form().chartModel().points(); }
    bool waitForPoints(std::size_t count)
    {
        return QTest::qWaitFor([&] { return points().size() == count; }, Bound);
    }
    void open(const QString& path)
    {
        m_world->dialogs().nextOpen = path.toStdString();
        widgetsOf(form()).Otwrz1->trigger();
    }

    std::unique_ptr<WindowFixture> m_world;
    QString m_path;
};

void TestLogFollow::init()
{
    m_world = std::make_unique<WindowFixture>();
    m_path = m_world->fx.dir.file("zapis.txt");
    writeFile(m_path, Header + "1\t23:59:58\t+0023.5\r\n");
    widgetsOf(form()).CheckBox3->setChecked(true);  // the alarm band: 22 to 25
    open(m_path);
    QCOMPARE(points().size(), std::size_t(1));
    QVERIFY(m_world->dialogs().shown.empty());
}

void TestLogFollow::linesAnotherProcessAppendsAppearWithTheirAlarm()
{
    appendFromAnotherProcess(m_path, "2\t00:00:01\t+0025.0\r\n");
    QVERIFY(waitForPoints(2));
    QCOMPARE(points()[1].x, 1 + Second);  // past midnight, as the replay counts days
    QCOMPARE(points()[1].y, 25.0);
    QCOMPARE(widgetsOf(form()).Edit3->text(), QStringLiteral("+0025.0"));
    QCOMPARE(widgetsOf(form()).Edit3->palette().color(QPalette::Base), QColor(Qt::red));
    QVERIFY(!widgetsOf(form()).Label6->isHidden());
    QVERIFY(form().chartModel().bottomAutomatic());
    QCOMPARE(form().chartModel().bottomRange().second, 1 + Second);  // the range moves on
    QCOMPARE(QString::fromStdString(form().chartModel().title()), QStringLiteral("Wykres z dnia 05.03.2024  "));

    // Several at once; the reading field shows the last. A reading that is no
    // number is shown, but neither drawn nor judged.
    appendFromAnotherProcess(m_path, "3\t00:00:03\t+0021.0\r\n4\t00:00:05\t+0023.0\r\n");
    QVERIFY(waitForPoints(4));
    QCOMPARE(widgetsOf(form()).Edit3->text(), QStringLiteral("+0023.0"));
    QCOMPARE(widgetsOf(form()).Edit3->palette().color(QPalette::Base), QColor(192, 192, 192));  // silver
    QVERIFY(widgetsOf(form()).Label6->isHidden());
    appendFile(m_path, "5\t00:00:07\tx?!zz\r\n");
    QVERIFY(QTest::qWaitFor([&] { return widgetsOf(form()).Edit3->text() == QStringLiteral("x?!zz"); }, Bound));
    QCOMPARE(points().size(), std::size_t(4));
    QVERIFY(widgetsOf(form()).Label6->isHidden());
    QVERIFY(m_world->dialogs().shown.empty());
}

// A line and the first half of the next in one write: once the line is
// drawn, the half has been read too, and is not drawn until its end comes.
void TestLogFollow::aHalfLineWaitsForItsEnd()
{
    appendFile(m_path, "2\t23:59:59\t+0024.0\r\n3\t00:00:00\t+00");
    QVERIFY(waitForPoints(2));
    QCOMPARE(widgetsOf(form()).Edit3->text(), QStringLiteral("+0024.0"));
    appendFromAnotherProcess(m_path, "21.5\r");
    appendFile(m_path, "\n4\t00:00:02\t+0021.0\r\n");
    QVERIFY(waitForPoints(4));
    QCOMPARE(points()[2].y, 21.5);
    QCOMPARE(points()[2].x, 1.0);
    QCOMPARE(points()[3].y, 21.0);
    QCOMPARE(widgetsOf(form()).Edit3->text(), QStringLiteral("+0021.0"));
    QCOMPARE(widgetsOf(form()).Edit3->palette().color(QPalette::Base), QColor(Qt::blue));
    QVERIFY(m_world->dialogs().shown.empty());
}

// The recorder started again: it kept the old file under its time and began a new one.
void TestLogFollow::aFilePutInItsPlaceIsReplayedFromItsStart()
{
    QVERIFY(QFile::rename(m_path, m_world->fx.dir.file("zapis-20240305-235959.txt")));
    writeFile(m_path, "TORNI - Zapis temperatury:   06.03.2024\r\n\r\n1\t08:00:00\t+0019.5\r\n");
    QVERIFY(QTest::qWaitFor([&] { return points().size() == 1 && points()[0].y == 19.5; }, Bound));
    QCOMPARE(points()[0].x, 8 * 3600 * Second);
    QCOMPARE(QString::fromStdString(form().chartModel().title()), QStringLiteral("Wykres z dnia 06.03.2024  "));
    // The new file is followed on; the old one no longer.
    appendFile(m_world->fx.dir.file("zapis-20240305-235959.txt"), "2\t00:00:01\t+0030.0\r\n");
    appendFromAnotherProcess(m_path, "2\t08:00:02\t+0019.0\r\n");
    QVERIFY(waitForPoints(2));
    QCOMPARE(points()[1].y, 19.0);
    QCOMPARE(widgetsOf(form()).Edit3->text(), QStringLiteral("+0019.0"));
    QCOMPARE(form().windowTitle(), "Pomiarownik.     " + m_path);
}

void TestLogFollow::aFileThatGoesLeavesTheChartAndSaysSo()
{
    appendFile(m_path, "2\t00:00:01\t+0024.0\r\n");
    QVERIFY(waitForPoints(2));
    QVERIFY(QFile::remove(m_path));
    const PlotNote& note = widgetsOf(form()).Chart1->noReadingNote();
    QVERIFY(QTest::qWaitFor([&] { return note.isShown(); }, Bound));
    QCOMPARE(note.text(), QStringLiteral("Plik usunięty: zapis.txt"));
    QCOMPARE(points().size(), std::size_t(2));
    QCOMPARE(widgetsOf(form()).Edit3->text(), QStringLiteral("+0024.0"));
    QVERIFY(m_world->dialogs().shown.empty());

    // Made again: replayed from its start, and the note goes.
    writeFile(m_path, Header + "1\t09:00:00\t+0020.0\r\n");
    QVERIFY(QTest::qWaitFor([&] { return !note.isShown(); }, Bound));
    QCOMPARE(points().size(), std::size_t(1));
    QCOMPARE(points()[0].y, 20.0);
}

void TestLogFollow::aBadLineEndsTheFollowingWithOneReport()
{
    appendFile(m_path, "2\t00:00:01\t+0024.0\r\n\r\n3\t00:00:03\t+0024.5\r\n");
    QVERIFY(QTest::qWaitFor([&] { return !m_world->dialogs().shown.empty(); }, Bound));
    QCOMPARE(m_world->dialogs().shown.size(), std::size_t(1));
    QCOMPARE(m_world->dialogs().shown[0].kind, std::string("error"));
    QCOMPARE(m_world->dialogs().shown[0].text, std::string("'' is not a valid time."));
    QCOMPARE(points().size(), std::size_t(2));  // the line before the bad one stays
    QVERIFY(!form().following());
    appendFile(m_path, "4\t00:00:05\t+0024.0\r\n");
    QVERIFY(!form().following());
    QCOMPARE(m_world->dialogs().shown.size(), std::size_t(1));
}

void TestLogFollow::anotherReplayEndsTheFollowing()
{
    const QString other = m_world->fx.dir.file("inny.txt");
    writeFile(other, Header + "1\t12:00:00\t+0020.0\r\n");
    open(other);
    QVERIFY(form().following());
    appendFile(m_path, "2\t00:00:01\t+0030.0\r\n");
    appendFile(other, "2\t12:00:02\t+0020.5\r\n");
    QVERIFY(waitForPoints(2));
    QCOMPARE(points()[1].y, 20.5);
    QCOMPARE(form().state().LogFileName, other.toStdString());

    // Closing the window ends it too.
    form().close();
    QVERIFY(!form().following());
}

QTEST_MAIN(TestLogFollow)
#include "log_follow_test.moc"

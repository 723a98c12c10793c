// The menu commands on the real window: the about box, a replay with its busy
// cursor, and Save as.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "chart_interaction.h"
#include "chart_model.h"
#include "chart_view.h"
#include "time_ticks_item.h"
#include "window_fixture.h"
#include "widgets_of.h"

using namespace pom;
using namespace pom::test;

namespace {

// QVERIFY returns only from this helper when the file cannot be opened. The failure is still
// recorded, but the calling test goes on. Opening WriteOnly truncates any earlier content.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The cursor shape while the caption changes, which the replay does as it reads.
struct CursorWhileReading {
    // Each caption change overwrites shape, so the last change seen wins. ArrowCursor stands for
    // "no override cursor set at that moment", which keeps it distinct from the untouched
    // BlankCursor.
    explicit CursorWhileReading(TForm1& form)
        : connection(QObject::connect(&form, &QWidget::windowTitleChanged, &form, [this] {
              const QCursor* cursor = QApplication::overrideCursor();
              shape = cursor ? cursor->shape() : Qt::ArrowCursor;
          }))
    {
    }
    // The lambda captures this, so it must be disconnected before this object goes. The form it
    // listens to lives in the fixture and outlives this local.
    ~CursorWhileReading() { QObject::disconnect(connection); }
    // A copy would share a connection whose lambda still writes into the original's shape, so
    // copying is ruled out.
    CursorWhileReading(const CursorWhileReading&) = delete;
    CursorWhileReading& operator=(const CursorWhileReading&) = delete;

    QMetaObject::Connection connection;
    Qt::CursorShape shape = Qt::BlankCursor;  // no caption change seen
};

} // namespace

// init builds a fresh WindowFixture before every test function and every data row, and cleanup
// destroys it, so no window, dialog record or file name carries over between tests.
class TestMenus : public QObject {
    Q_OBJECT

private slots:
    void init() { m_world = std::make_unique<WindowFixture>(); }
    void cleanup() { m_world.reset(); }

    void aboutBox();
    void replayDrawsTheLogWithABusyCursor();
    void replayOfAMissingFileKeepsTheCurrentLog();
    void replayDatesItsDaysAndEndsAZoom_data();
    void replayDatesItsDaysAndEndsAZoom();
    void saveAsSwitchesToTheCopy();

private:
    // The fake dialogs record each box in shown. nextOpen and nextSave hold the path the next open
    // or save dialog answers with.
    FakeDialogs& dialogs() { return m_world->dialogs(); }

    std::unique_ptr<WindowFixture> m_world;
};

void TestMenus::aboutBox()
{
    // Triggering the action runs its handler at once, as a menu choice would. The box is therefore
    // already recorded when the next line checks.
    widgetsOf(m_world->form).Oprogramie1->trigger();
    QCOMPARE(dialogs().shown.size(), std::size_t(1));
    const FakeDialogs::Shown& box = dialogs().shown[0];
    QCOMPARE(box.kind, std::string("message"));
    QCOMPARE(box.title, std::string("O programie... "));
    // POM_VERSION is pasted in by string-literal concatenation, so it must expand to a string
    // literal.
    QCOMPARE(box.text, std::string("Pomiarownik\n"
                                   "Wersja " POM_VERSION "\n"
                                   "TORNI Sp. z o.o.\n"
                                   "ul. Przemysłowa 12\n"
                                   "44-100 Gliwice\n"
                                   "tel. (32) 231 00 00\n"
                                   "fax (32) 231 00 01"));
}

void TestMenus::replayDrawsTheLogWithABusyCursor()
{
    TForm1& f = m_world->form;
    // The point added here lets the test see that a replay replaces the current series rather than
    // adding to it: afterwards only the file's two points remain.
    f.chartModel().addPoint(45000.0, 1.0);
    const QString path = m_world->fx.dir.file("zapis.txt");
    // The second time is earlier than the first, so the replay puts that reading on the following
    // day. This is why its x lies past 1.0.
    writeFile(path, "TORNI - Zapis temperatury:   05.03.2024\r\n\r\n"
                    "1\t23:59:58\t+0023.5\r\n"
                    "2\t00:00:01\t-0012.3\r\n");
    dialogs().nextOpen = path.toStdString();
    // It is constructed before the trigger so it sees the caption change made while the file is
    // read.
    CursorWhileReading cursor(f);

    widgetsOf(f).Otwrz1->trigger();
    // A successful replay shows no box at all.
    QVERIFY(dialogs().shown.empty());
    const auto& points = f.chartModel().points();
    QCOMPARE(points.size(), std::size_t(2));
    QCOMPARE(points[0].y, 23.5);
    QCOMPARE(points[1].y, -12.3);
    QVERIFY(points[1].x > 1.0);  // past midnight
    QCOMPARE(f.windowTitle(), "Pomiarownik.     " + path);
    QCOMPARE(f.state().LogFileName, path.toStdString());
    // After a replay the connect/measure button is expected to be disabled.
    QVERIFY(!widgetsOf(f).OpenComm->isEnabled());
    // The busy cursor was set while the caption changed, and the next check requires it to be
    // removed once the replay ends.
    QCOMPARE(cursor.shape, Qt::WaitCursor);
    QVERIFY(!QApplication::overrideCursor());
}

void TestMenus::replayOfAMissingFileKeepsTheCurrentLog()
{
    TForm1& f = m_world->form;
    dialogs().nextOpen = m_world->fx.dir.file("brak.txt").toStdString();
    widgetsOf(f).Otwrz1->trigger();
    // A missing file gives a single error box, and the log name, caption and button stay as they
    // were at start-up.
    QCOMPARE(dialogs().shown.size(), std::size_t(1));
    QCOMPARE(dialogs().shown[0].text, std::string("File not found."));
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(f.state().LogFileName, std::string("zrx1.txt"));
    QCOMPARE(f.windowTitle(), QString("Pomiarownik.     zrx1.txt"));
    QVERIFY(widgetsOf(f).OpenComm->isEnabled());

    // Cancelled: no busy cursor was left behind either.
    widgetsOf(f).Otwrz1->trigger();
    QVERIFY(!QApplication::overrideCursor());
    // The box count staying at one shows the second trigger reported nothing.
    QCOMPARE(dialogs().shown.size(), std::size_t(1));
}

void TestMenus::replayDatesItsDaysAndEndsAZoom_data()
{
    // Each row gives the log header, the log's fifth line, the labels expected at each midnight
    // tick, and the tooltip text of the last point in the series.
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("lastLine");
    QTest::addColumn<QStringList>("dayLabels");
    QTest::addColumn<QString>("lastTip");
    // Three days over the change to summer time; the last line also tells
    // whether the points of a replay ended by an error are dated.
    QTest::newRow("a dated header")
        << QByteArray("TORNI - Zapis temperatury:   27.03.2026") << QByteArray("5\t12:00:00\t+0021.0")
        << QStringList{"28.03", "29.03", "30.03"} << QString::fromUtf8("30.03.2026 12:00:00\n21.0 °C");
    // The time does not parse, so the replay ends with an error at that line. The last point is
    // then the fourth reading, still dated.
    QTest::newRow("a dated header, a bad line at the end")
        << QByteArray("TORNI - Zapis temperatury:   27.03.2026") << QByteArray("5\tpołudnie\t+0021.0")
        << QStringList{"28.03", "29.03", "30.03"} << QString::fromUtf8("30.03.2026 03:00:00\n20.0 °C");
    // Without a date, midnight ticks read "00:00" and tooltips name the day by its number. The
    // fifth reading lies on the fourth day.
    QTest::newRow("no date in the header")
        << QByteArray("TORNI - Zapis temperatury:") << QByteArray("5\t12:00:00\t+0021.0")
        << QStringList{"00:00", "00:00", "00:00"} << QString::fromUtf8("dzień 4, 12:00:00\n21.0 °C");
}

void TestMenus::replayDatesItsDaysAndEndsAZoom()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, lastLine);
    QFETCH(QStringList, dayLabels);
    QFETCH(QString, lastTip);
    TForm1& f = m_world->form;
    // The window is shown and exposed so the chart has a real size before its tick labels are
    // read.
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The chart is zoomed first, so the check below proves the replay ended the zoom.
    widgetsOf(f).Chart1->showRange(45000.0, 45000.5);
    const QString path = m_world->fx.dir.file("tydzien.txt");
    // The times run 06:00, 05:00, 04:00, 03:00, then 12:00. Each of the first four is earlier than
    // the one before, so three midnights are crossed. The fifth is later than 03:00 and stays on
    // the same day, which is why each row expects three midnight labels.
    writeFile(path, header + "\r\n\r\n"
                    "1\t06:00:00\t+0017.0\r\n"
                    "2\t05:00:00\t+0018.0\r\n" // each earlier than the last: a day later
                    "3\t04:00:00\t+0019.0\r\n"
                    "4\t03:00:00\t+0020.0\r\n" + lastLine + "\r\n");
    dialogs().nextOpen = path.toStdString();
    widgetsOf(f).Otwrz1->trigger();
    // Only the row whose last line carries a valid time expects no box; the bad line yields
    // exactly one.
    QCOMPARE(dialogs().shown.size(), std::size_t(lastLine.contains("12:00") ? 0 : 1));
    QVERIFY(!widgetsOf(f).Chart1->zoomed());
    QVERIFY(widgetsOf(f).Chart1->calendar().replay);

    // refresh rebuilds the tick items before they are searched.
    widgetsOf(f).Chart1->refresh();
    TimeTicksItem* ticks = nullptr;
    // If several tick items were children of the chart, the last one found would be used.
    for (QGraphicsItem* item : widgetsOf(f).Chart1->chart()->childItems())
        if (auto* t = dynamic_cast<TimeTicksItem*>(item))
            ticks = t;
    QVERIFY(ticks);
    QStringList midnights;
    // Labels with no colon are dates. "00:00" is the midnight label of an undated log. All other
    // hour labels are dropped.
    for (const QString& label : ticks->labels())
        if (!label.contains(u':') || label == "00:00")
            midnights << label;
    // On failure the message lists every tick label, not just the midnights.
    QVERIFY2(midnights == dayLabels, qPrintable(ticks->labels().join(' ')));
    QCOMPARE(pointTipText(f.chartModel().points().back(), widgetsOf(f).Chart1->calendar()), lastTip);
}

void TestMenus::saveAsSwitchesToTheCopy()
{
    TForm1& f = m_world->form;
    const QString copy = m_world->fx.dir.file("kopia.txt");
    // The fake save dialog answers with the copy's path. After the trigger, the copy must exist,
    // and both the log name and the caption must switch to it.
    dialogs().nextSave = copy.toStdString();
    widgetsOf(f).Zapisz1->trigger();
    QVERIFY(dialogs().shown.empty());
    QVERIFY(QFile::exists(copy));
    QCOMPARE(f.state().LogFileName, copy.toStdString());
    QCOMPARE(f.windowTitle(), "Pomiarownik.     " + copy);
}

QTEST_MAIN(TestMenus)
#include "menus_test.moc"

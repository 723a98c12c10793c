// The operator's chart on the real window, offscreen: zoom by dragging and by
// the wheel, pan by the right button and the keys, the ways back to the
// recorder's own range, a zoom that holds while samples come in, the
// tooltip's value, the pictures saved from the context menu, and resizing.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QToolTip>
#include <QtTest>
#include <cmath>

#include "chart_interaction.h"
#include "chart_view.h"
#include "field_memory.h"
#include "print.h"
#include "time_window.h"
#include "window_fixture.h"
#include "widgets_of.h"

using namespace pom;
using namespace pom::test;

namespace {

// DateTime counts days, so one second is 1/86400 of a day; Hours3 is 5400 × 2 = 10800 seconds, an
// eighth of a day.
constexpr double Second = 1.0 / 86400.0;
constexpr DateTime Start = 45474.375; // 2024-07-01 09:00
constexpr int Samples = 5400;         // three hours, one every 2 s
constexpr double Hours3 = Samples * 2 * Second;

// Each sample's value tells which sample it is, so a tooltip can be checked
// against the time it names.
double valueOf(int i)
{
    // Values cycle every 200 samples through 15.0 up to 34.9 in tenths; sample 203 gives 15.0 +
    // 3/10 = 15.3. Samples 200 apart share a value, but the tooltip test recomputes the sample
    // from the time it shows, so the pair still has to match.
    return 15.0 + (i % 200) / 10.0;
}

void settle()
{
    // Gives the event loop 80 ms so the window can lay out and redraw before the next check.
    QTest::qWait(80);
}

} // namespace

// Every test starts from the three-hour chart that init builds on a fresh window, so no zoom or
// pan carries over from an earlier test.
class TestChartInteraction : public QObject {
    Q_OBJECT

private slots:
    void init();
    // Dropping the fixture here makes the next init build a new window, so state from one test
    // never reaches another.
    void cleanup() { m_w.reset(); }

    void dragZoomsAndEachWayBackReturnsToTheRecordersRange_data();
    void dragZoomsAndEachWayBackReturnsToTheRecordersRange();
    void wheelZoomsAroundTheCursor();
    void rightDragAndKeysPan();
    void zoomHoldsWhileSamplesComeIn();
    void tooltipShowsTheStoredValueNearestInTime();
    void tooltipStaysWhileThePointerRests();
    void tooltipText_data();
    void tooltipText();
    void savesWhatIsShown_data();
    void savesWhatIsShown();
    void aFailedSaveGoesToTheErrorBoxAndChangesNothing();
    void chartGrowsWithTheWindowAndTheRestStays();
    void printingShowsTheZoomedView();

private:
    ChartView& view() { return *widgetsOf(m_w->form).Chart1; }
    QWidget* viewport() { return view().viewport(); }
    QRectF plot() { return view().chart()->plotArea(); }
    // Turns fractions of the plot area into a viewport pixel and takes plot-area coordinates as
    // viewport pixels. With a plot 600 wide starting at x = 50, at(0.25) gives x = 200 at mid
    // height.
    QPoint at(double fraction, double height = 0.5)
    {
        return QPointF(plot().left() + fraction * plot().width(),
                       plot().top() + height * plot().height()).toPoint();
    }
    // The range the model keeps for the recorder; every way back from a zoom must restore exactly
    // this.
    std::pair<DateTime, DateTime> recorderRange() { return m_w->form.chartModel().bottomRange(); }
    // One pixel of the plot, in days.
    double pixel() { return (view().shownRange().second - view().shownRange().first) / plot().width(); }
    // Moves in four steps between press and release, so the view sees a real drag rather than a
    // jump to the end point.
    void drag(Qt::MouseButton button, QPoint from, QPoint to);
    void wheel(QPoint where, int angle);
    void openMenuAndTrigger(QAction* action);

    std::unique_ptr<WindowFixture> m_w;
};

void TestChartInteraction::init()
{
    m_w = std::make_unique<WindowFixture>();
    m_w->form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_w->form));
    ChartModel& model = m_w->form.chartModel();
    std::vector<ChartPoint> points;
    for (int i = 0; i < Samples; ++i)
        points.push_back({Start + i * 2 * Second, valueOf(i)});
    model.addPoints(std::move(points));
    // The recorder's own window, as measuring leaves it.
    FreezeTimeAxis(model);
    model.setBottomMaximum(Start + Hours3);
    model.setBottomMinimum(Start);
    settle();
}

void TestChartInteraction::drag(Qt::MouseButton button, QPoint from, QPoint to)
{
    QTest::mousePress(viewport(), button, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(viewport(), from + (to - from) * step / 4);
    QTest::mouseRelease(viewport(), button, {}, to);
}

void TestChartInteraction::wheel(QPoint where, int angle)
{
    // One notch is an angle delta of 120, and sendEvent delivers the event at once, so the shown
    // range has already changed when this returns.
    QWheelEvent event(where, viewport()->mapToGlobal(where), QPoint(), QPoint(0, angle),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport(), &event);
}

void TestChartInteraction::openMenuAndTrigger(QAction* action)
{
    // The right click at mid plot opens the menu, and its order and labels are checked before any
    // action runs, so every test that uses the menu checks them too.
    QTest::mouseClick(viewport(), Qt::RightButton, {}, at(0.5));
    QMenu* menu = view().interaction()->contextMenu();
    QTRY_VERIFY(menu->isVisible());
    ChartInteraction& i = *view().interaction();
    QCOMPARE(menu->actions(), (QList<QAction*>{i.wholeChartAction(), i.saveImageAction(),
                                              i.statisticsAction(), i.exportCsvAction()}));
    // Each with its accelerator letter.
    QCOMPARE(menu->actions()[0]->text(), QString::fromUtf8("&Cały wykres"));
    QCOMPARE(menu->actions()[1]->text(), QString::fromUtf8("&Zapisz wykres jako obraz..."));
    QCOMPARE(menu->actions()[2]->text(), QString::fromUtf8("&Statystyka widocznego zakresu..."));
    QCOMPARE(menu->actions()[3]->text(), QString::fromUtf8("&Eksportuj widoczny zakres do CSV..."));
    menu->hide();
    // The action is triggered directly after the menu is hidden rather than clicked, and the
    // processEvents call below lets its command finish.
    action->trigger();
    QCoreApplication::processEvents(); // the commands run once the menu has its answer
}

void TestChartInteraction::dragZoomsAndEachWayBackReturnsToTheRecordersRange_data()
{
    QTest::addColumn<QString>("way");
    // One row for each way back to the recorder's range after the same zoom.
    for (const char* way : {"double-click", "right-to-left drag", "Home", "menu"})
        QTest::newRow(way) << QString::fromLatin1(way);
}

void TestChartInteraction::dragZoomsAndEachWayBackReturnsToTheRecordersRange()
{
    QFETCH(QString, way);
    // The tolerance is taken before zooming, so it is two pixels of the whole three hours. On a
    // plot 600 wide that is 2 × 10800 / 600 = 36 s.
    const double tolerance = 2 * pixel();
    // A left-to-right drag from a quarter to three quarters of the width should show that middle
    // half, 09:45 to 11:15.
    drag(Qt::LeftButton, at(0.25), at(0.75));
    const auto [from, to] = view().shownRange();
    QVERIFY(view().zoomed());
    QVERIFY2(std::abs(from - (Start + 0.25 * Hours3)) < tolerance, qPrintable(QString::number(from)));
    QVERIFY(std::abs(to - (Start + 0.75 * Hours3)) < tolerance);
    // Compares in axis milliseconds through toAxisMs, so the time axis itself must follow the
    // zoomed range, not only the view's record of it.
    QCOMPARE(view().timeAxis()->min().toMSecsSinceEpoch(), toAxisMs(from));
    QVERIFY(view().zoomNote().isShown());
    QCOMPARE(view().zoomNote().text(),
             QString::fromUtf8("Powiększenie — dwuklik: cały wykres"));
    // The note must sit in the left half of the plot.
    QVERIFY(view().zoomNote().rect().x() < plot().center().x());
    // The visible half is reduced again from the store: more points per hour.
    QVERIFY(view().series()->count() > plot().width());

    if (way == "double-click") {
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(0.5));
    } else if (way == "right-to-left drag") {
        // The same button dragged the other way, right to left, must go back to the whole range
        // instead of zooming.
        drag(Qt::LeftButton, at(0.8), at(0.3));
    } else if (way == "Home") {
        view().setFocus();
        QTest::keyClick(&view(), Qt::Key_Home);
    } else {
        openMenuAndTrigger(view().interaction()->wholeChartAction());
    }
    QVERIFY(!view().zoomed());
    // The comparison is exact, not within a tolerance: each way back restores the recorder's range
    // itself.
    QCOMPARE(view().shownRange(), recorderRange());
    QVERIFY(!view().zoomNote().isShown());
}

void TestChartInteraction::wheelZoomsAroundTheCursor()
{
    const QPoint cursor = at(0.25);
    const DateTime under = view().interaction()->timeAt(cursor.x());
    const double span = Hours3;
    wheel(cursor, 120); // a notch away from the operator: in
    auto [from, to] = view().shownRange();
    // One notch in divides the span by 1.25, so 10800 s becomes 8640 s. The time under the cursor
    // moves by less than two pixels, which makes the cursor the zoom's fixed point.
    QVERIFY(std::abs((to - from) - span / 1.25) < 1e-9);
    QVERIFY(std::abs(view().interaction()->timeAt(cursor.x()) - under) < 2 * pixel());
    wheel(cursor, 120);
    // In and then out cancel each other, leaving one notch in, so the span is 8640 s again.
    wheel(cursor, -120); // a notch towards the operator: out
    std::tie(from, to) = view().shownRange();
    QVERIFY(std::abs((to - from) - span / 1.25) < 1e-9);
    QVERIFY(std::abs(view().interaction()->timeAt(cursor.x()) - under) < 2 * pixel());
    // Out no further than the whole view, and in no closer than ten seconds.
    wheel(cursor, -480);
    std::tie(from, to) = view().shownRange();
    QVERIFY(std::abs((to - from) - span) < 1e-9);
    QVERIFY(std::abs(view().interaction()->timeAt(cursor.x()) - under) < 2 * pixel());
    // Sixty notches would reach 10800 / 1.25^60 s, far below ten seconds, so the span must stop
    // exactly at the ten-second floor.
    for (int notch = 0; notch < 60; ++notch)
        wheel(cursor, 120);
    std::tie(from, to) = view().shownRange();
    QVERIFY(std::abs((to - from) - 10 * Second) < 1e-9);
}

void TestChartInteraction::rightDragAndKeysPan()
{
    QCOMPARE(view().focusPolicy(), Qt::StrongFocus);
    QVERIFY(!view().accessibleName().isEmpty());
    // Dragging right to left by a fifth of the width moves the range 0.2 × 3 h later and keeps its
    // width.
    drag(Qt::RightButton, at(0.6), at(0.4));
    QVERIFY(!view().interaction()->contextMenu()->isVisible()); // a drag, not a click
    auto [from, to] = view().shownRange();
    QVERIFY2(std::abs(from - (Start + 0.2 * Hours3)) < 2 * pixel(), qPrintable(QString::number(from)));
    QVERIFY(std::abs((to - from) - Hours3) < 1e-9);

    view().setFocus();
    struct Step {
        int key;
        double shift; // of the range before the key
        double scale;
    };
    // With width w, Plus gives 0.8w and moves the start by 0.1w, and Minus gives 1.25w and moves
    // it by −0.125w. Both keep the centre: 0.1 + 0.8/2 = 0.5 and −0.125 + 1.25/2 = 0.5.
    for (const Step s : {Step{Qt::Key_Right, 0.1, 1}, Step{Qt::Key_Left, -0.1, 1},
                         Step{Qt::Key_Plus, 0.1, 1 / 1.25}, Step{Qt::Key_Minus, -0.125, 1.25}}) {
        const auto [before, after] = view().shownRange();
        const double width = after - before;
        QTest::keyClick(&view(), static_cast<Qt::Key>(s.key));
        std::tie(from, to) = view().shownRange();
        QVERIFY(std::abs((to - from) - width * s.scale) < 1e-9);
        // On failure, the key code is printed in hex.
        QVERIFY2(std::abs(from - (before + s.shift * width)) < 2 * pixel(),
                 qPrintable(QString::number(s.key, 16)));
    }
}

void TestChartInteraction::zoomHoldsWhileSamplesComeIn()
{
    TForm1& form = m_w->form;
    // Zooms to between a tenth and three tenths of the width before the recorder's range starts to
    // move.
    drag(Qt::LeftButton, at(0.1), at(0.3));
    const auto zoomedTo = view().shownRange();
    const QDateTime axisMin = view().timeAxis()->min();
    // Sliding samples carry on past the three hours.
    widgetsOf(form).CheckBox2->setChecked(true);
    widgetsOf(form).Edit10->setText("100");
    auto& clock = m_w->fx.services.clock;
    FieldMemory memory;
    for (int i = 0; i < 20; ++i) {
        // Moves the clock one minute per step past the three hours, twenty minutes in all. The
        // window is moved as measuring would move it, and then a point is added at that moment.
        clock.set(Start + Hours3 + (i + 1) * 60 * Second);
        UpdateTimeWindow(form.chartModel(), form.controls(), clock, Start, memory);
        form.chartModel().addPoint(clock.now(), 30.0);
        settle();
    }
    // The zoom and the axis stay put while the recorder's range moves on; the next lines show that
    // range now reaches past the nineteenth minute.
    QCOMPARE(view().shownRange(), zoomedTo);
    QCOMPARE(view().timeAxis()->min(), axisMin);
    const auto recorder = recorderRange();
    QVERIFY(recorder.second > Start + Hours3 + 19 * 60 * Second);
    view().setFocus();
    QTest::keyClick(&view(), Qt::Key_Home);
    // Home goes to the range as it is now, not the one it had when the zoom began.
    QCOMPARE(view().shownRange(), recorder);
}

void TestChartInteraction::tooltipShowsTheStoredValueNearestInTime()
{
    // Captures day, month, year, hour, minute, second and the value of a tooltip in the form
    // dd.MM.yyyy hh:mm:ss, then a line break, then the value with °C.
    static const QRegularExpression tip(
        R"(^(\d\d)\.(\d\d)\.(\d{4}) (\d\d):(\d\d):(\d\d)\n([-\d.]+) °C$)");
    // Several points to a pixel column: only the store knows each one's value.
    for (const double fraction : {0.0, 0.137, 0.5, 0.91, 1.0}) {
        const QPoint cursor = at(fraction, 0.3);
        QTest::mouseMove(viewport(), cursor);
        QTRY_VERIFY(QToolTip::isVisible());
        const auto m = tip.match(QToolTip::text());
        QVERIFY2(m.hasMatch(), qPrintable(QToolTip::text()));
        QCOMPARE(m.captured(1) + "." + m.captured(2) + "." + m.captured(3), QString("01.07.2024"));
        // Seconds after 09:00 read from the tip; 10:01:01 gives 3600 + 60 + 1 = 3661. The result
        // must be even because samples are 2 s apart, and half of it is the sample whose exact
        // value the tip must show, always with a decimal point.
        const int seconds = (m.captured(4).toInt() - 9) * 3600 + m.captured(5).toInt() * 60 +
                            m.captured(6).toInt();
        QCOMPARE(seconds % 2, 0);
        const int sample = seconds / 2;
        QVERIFY2(m.captured(7).toDouble() == valueOf(sample) && m.captured(7).contains('.'),
                 qPrintable(QToolTip::text()));
        const DateTime shownAt = Start + seconds * Second;
        // The sample shown must lie within one pixel of the time under the cursor.
        const DateTime cursorAt = Start + std::clamp(fraction, 0.0, 1.0) * Hours3;
        QVERIFY2(std::abs(shownAt - cursorAt) <= pixel(), qPrintable(QToolTip::text()));
    }
}

// Qt asks for a tooltip again once the pointer rests; the answer must not
// take the shown one away.
void TestChartInteraction::tooltipStaysWhileThePointerRests()
{
    const QPoint cursor = at(0.5, 0.3);
    QTest::mouseMove(viewport(), cursor);
    QTRY_VERIFY(QToolTip::isVisible());
    const QString shown = QToolTip::text();
    // Sends the ToolTip help event Qt sends when the pointer rests, then waits 600 ms; the same
    // tip must still be up.
    QHelpEvent rest(QEvent::ToolTip, cursor, viewport()->mapToGlobal(cursor));
    QApplication::sendEvent(viewport(), &rest);
    QTest::qWait(600);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), shown);
}

void TestChartInteraction::tooltipText_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("replay");
    QTest::addColumn<QString>("headerDate");
    QTest::addColumn<QString>("text");
    // x is a DateTime. Replay rows build their calendar from the header date, and x = 0.5 is half
    // a day, so 12:00. In the tenth-day rows, 9 days after 28.12.2026 is 06.01.2027. An empty or
    // impossible header date such as 31.02.2026 gives the day-number form.
    QTest::newRow("a recorded moment, a whole value") << Start << 15.0 << false << "" << "01.07.2024 09:00:00\n15.0 °C";
    QTest::newRow("below zero") << Start + 3661 * Second << -0.5 << false << "" << "01.07.2024 10:01:01\n-0.5 °C";
    QTest::newRow("a value with more digits than a reading") << Start << 21.25 << false << "" << "01.07.2024 09:00:00\n21.25 °C";
    QTest::newRow("a replay's first day, its header dated")
        << 0.5 << 20.0 << true << "13.12.2026" << "13.12.2026 12:00:00\n20.0 °C";
    QTest::newRow("a replay's tenth day, over a month's end")
        << 9 + (23 * 3600 + 28 * 60 + 54) * Second << 24.1 << true << "28.12.2026"
        << "06.01.2027 23:28:54\n24.1 °C";
    QTest::newRow("a replay's first day, no date in its header")
        << 0.5 << 20.0 << true << "" << QString::fromUtf8("dzień 1, 12:00:00\n20.0 °C");
    QTest::newRow("a replay's tenth day, a header date that is none")
        << 9 + (23 * 3600 + 28 * 60 + 54) * Second << 24.1 << true << "31.02.2026"
        << QString::fromUtf8("dzień 10, 23:28:54\n24.1 °C");
}

void TestChartInteraction::tooltipText()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, replay);
    QFETCH(QString, headerDate);
    QFETCH(QString, text);
    // Rows that are not replays use the default calendar.
    const ChartCalendar calendar =
        replay ? replayCalendar(headerDate.toStdString(), RegionalFormats{}) : ChartCalendar{};
    QCOMPARE(pointTipText(ChartPoint{x, y}, calendar), text);
}

void TestChartInteraction::savesWhatIsShown_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("starts");
    // The format follows the extension in any letter case, and no extension gives PNG; starts
    // holds each format's first bytes.
    QTest::newRow("png") << "wykres.png" << QByteArray("\x89PNG");
    QTest::newRow("PNG without an extension") << "wykres" << QByteArray("\x89PNG");
    QTest::newRow("svg") << "wykres.svg" << QByteArray("<?xml");
    QTest::newRow("pdf, upper case") << "wykres.PDF" << QByteArray("%PDF");
}

void TestChartInteraction::savesWhatIsShown()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, starts);
    drag(Qt::LeftButton, at(0.4), at(0.6)); // a zoomed view is what is shown
    const QString path = m_w->fx.dir.file(name);
    m_w->dialogs().nextSave = path.toStdString();
    openMenuAndTrigger(view().interaction()->saveImageAction());
    // A save that works shows no message box.
    QVERIFY(m_w->dialogs().shown.empty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY2(bytes.startsWith(starts), bytes.left(16).constData());
    if (starts == "\x89PNG") {
        QImage saved;
        QVERIFY(saved.loadFromData(bytes, "PNG"));
        // Both the saved PNG and a grab of the viewport are turned into RGB32 and compared pixel
        // for pixel, so the file holds exactly the zoomed view on screen.
        const QImage shown = viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), shown);
    } else if (starts == "<?xml") {
        QVERIFY(bytes.contains("<svg"));
        QVERIFY(bytes.contains("Powi")); // the zoom note, as on screen
    }
}

void TestChartInteraction::aFailedSaveGoesToTheErrorBoxAndChangesNothing()
{
    drag(Qt::LeftButton, at(0.4), at(0.6));
    const auto zoomedTo = view().shownRange();
    // The folder does not exist, so writing the file must fail.
    const QString path = m_w->fx.dir.file("no such folder/wykres.png");
    m_w->dialogs().nextSave = path.toStdString();
    openMenuAndTrigger(view().interaction()->saveImageAction());
    // A failure gives exactly one box, of kind error, naming the file; the zoom and the window
    // title stay as they were.
    QCOMPARE(m_w->dialogs().shown.size(), std::size_t{1});
    QCOMPARE(m_w->dialogs().shown[0].kind, std::string("error"));
    QVERIFY(QString::fromStdString(m_w->dialogs().shown[0].text).contains("wykres.png"));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(view().shownRange(), zoomedTo);
    QCOMPARE(m_w->form.windowTitle(), QString("Pomiarownik.     zrx1.txt"));
}

void TestChartInteraction::chartGrowsWithTheWindowAndTheRestStays()
{
    TForm1& form = m_w->form;
    QList<QPair<QWidget*, QRect>> others;
    // Records the geometry of every widget outside the chart, so the test can show that only the
    // chart takes up the new space.
    for (QWidget* w : form.centralWidget()->findChildren<QWidget*>())
        if (w != &view() && !view().isAncestorOf(w))
            others.append({w, w->geometry()});
    const QSize design = form.size();
    QCOMPARE(form.minimumSize(), design);
    const double columnsBefore = plot().width();

    // Growing by 600 × 300 goes wholly to the chart, which keeps its place at (0, 104).
    form.resize(design + QSize(600, 300));
    settle();
    QCOMPARE(view().geometry(), QRect(0, 104, 625 + 600, 361 + 300));
    for (const auto& [w, geometry] : others)
        QCOMPARE(w->geometry(), geometry);
    QVERIFY(plot().width() > columnsBefore + 500);
    // The range stays the same when the plot widens, so the axis still starts at Start.
    QCOMPARE(view().timeAxis()->min().toMSecsSinceEpoch(), toAxisMs(Start)); // same range, wider

    form.resize(300, 200); // never below the design size
    settle();
    QCOMPARE(form.size(), design);
    QCOMPARE(view().geometry(), QRect(0, 104, 625, 361));
    // The window offers no maximize button.
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
}

void TestChartInteraction::printingShowsTheZoomedView()
{
    // Draws the chart onto a white 1200 × 800 image with DrawChartOnPage, the same call printing
    // uses, and returns the image.
    const auto page = [this] {
        QImage image(1200, 800, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawChartOnPage(painter, QRectF(image.rect()), view());
        return image;
    };
    const QImage whole = page();
    // A narrow zoom, so its page must differ from the whole chart's page.
    drag(Qt::LeftButton, at(0.4), at(0.45));
    const auto zoomedTo = view().shownRange();
    const QImage zoomed = page();
    QVERIFY(zoomed != whole);
    QCOMPARE(view().shownRange(), zoomedTo); // printing keeps the view as it is

    TForm1& form = m_w->form;
    const QString path = m_w->fx.dir.file("wykres.pdf");
    form.printer().setOutputFormat(QPrinter::PdfFormat);
    form.printer().setOutputFileName(path);
    // The fixture answers yes to the print dialog, so Drukuj1 writes the PDF to the path set
    // above.
    m_w->dialogs().printAnswer = true;
    widgetsOf(form).Drukuj1->trigger();
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(4) == "%PDF");
    QCOMPARE(view().shownRange(), zoomedTo);
    // A page drawn after printing is the same image as before, so printing left the view
    // unchanged.
    QCOMPARE(page(), zoomed);
}

QTEST_MAIN(TestChartInteraction)
#include "chart_interaction_test.moc"

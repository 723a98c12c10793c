// The time axis' ticks: round moments of local time, 4 to 8 of them, from the
// narrowest zoom up to a month's whole view, midnights dated for live and
// replayed recordings, also over the changes to and from summer time; the
// value axis' round steps; and on the chart, the drawn range is exactly the
// axis' range with the ticks where they belong and no two labels touching.
#include <QtTest>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "chart_model.h"
#include "chart_view.h"
#include "time_ticks.h"
#include "time_ticks_item.h"
#include "value_ticks.h"

using namespace pom;

namespace {

constexpr double Second = 1.0 / 86400.0;
constexpr double Minute = 60 * Second;
constexpr double Hour = 60 * Minute;
// DateTime counts days, so these constants turn times into day fractions: a second is 1/86400 and
// 0.0001 day is 8.64 s.
constexpr double Day = 24 * Hour;

// Builds a DateTime from local calendar fields, with milliseconds defaulting to 0.
DateTime at(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    return encodeDateTime({year, month, day, hour, minute, second, ms});
}

} // namespace

class TestTimeTicks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void ticksFallOnRoundMoments_data();
    void ticksFallOnRoundMoments();
    void aRangeOfNoWidthHasNoTicks();
    void everyZoomHasFourToEightTicks();
    void fewerTicksWhereFewerLabelsFit();
    void midnightsReadTheirDate_data();
    void midnightsReadTheirDate();
    void valueAxisTakesRoundSteps_data();
    void valueAxisTakesRoundSteps();
    void everyValueRangeHasFourToEightLabels();
    void theChartDrawsExactlyTheAxisRange_data();
    void theChartDrawsExactlyTheAxisRange();
    void theHourTheClocksSkipHasNoTick();
};

// Runs once before all tests. tzset makes the C library's local time take the zone set just above,
// so the 2024 and 2026 rows that cross the last Sundays of March and October meet real clock
// changes.
void TestTimeTicks::initTestCase()
{
    // A zone with summer time, whatever the machine's own.
    qputenv("TZ", "Europe/Warsaw");
    tzset();
}

void TestTimeTicks::ticksFallOnRoundMoments_data()
{
    QTest::addColumn<DateTime>("from");
    QTest::addColumn<DateTime>("to");
    QTest::addColumn<qint64>("stepMs");
    QTest::addColumn<QStringList>("labels");

    const DateTime nine = at(2024, 7, 1, 9, 0, 0);
    // 0.0001 day from 09:00:00 reaches 09:00:08.64, so 2 s steps give five ticks; starting half a
    // second later, in the next row, drops the first one.
    QTest::newRow("8.64 s from a whole second")
        << nine << nine + 0.0001 << qint64(2000)
        << QStringList{"09:00:00", "09:00:02", "09:00:04", "09:00:06", "09:00:08"};
    QTest::newRow("8.64 s from an odd moment")
        << nine + 0.5 * Second << nine + 0.5 * Second + 0.0001 << qint64(2000)
        << QStringList{"09:00:02", "09:00:04", "09:00:06", "09:00:08"};
    QTest::newRow("a minute")
        << nine + 3 * Second << nine + 63 * Second << qint64(10000)
        << QStringList{"09:00:10", "09:00:20", "09:00:30", "09:00:40", "09:00:50", "09:01:00"};
    const DateTime odd = at(2024, 7, 1, 16, 53, 42);
    QTest::newRow("three and a half minutes from 16:53:42")
        << odd << odd + 210 * Second << qint64(30000)
        << QStringList{"16:54:00", "16:54:30", "16:55:00", "16:55:30", "16:56:00", "16:56:30",
                       "16:57:00"};
    // 0.07 day is 100.8 minutes, from 09:00:17 to 10:41:05. At 15-minute steps the six ticks read
    // without seconds.
    QTest::newRow("the sliding window's default 100 units")
        << nine + 17 * Second << nine + 17 * Second + 0.07 << qint64(15 * 60000)
        << QStringList{"09:15", "09:30", "09:45", "10:00", "10:15", "10:30"};
    QTest::newRow("six hours and a bit")
        << nine - 5 * Minute << nine + 6 * Hour + 5 * Minute << qint64(3600000)
        << QStringList{"09:00", "10:00", "11:00", "12:00", "13:00", "14:00", "15:00"};
    // At 6-hour steps a midnight reads its date as dd.MM, while other ticks read the time.
    QTest::newRow("a day from midnight")
        << at(2024, 7, 1, 0, 0, 0) << at(2024, 7, 2, 0, 0, 0) << qint64(6 * 3600000)
        << QStringList{"01.07", "06:00", "12:00", "18:00", "02.07"};
    // The remainder check reads ticks as wall-clock time. So, although the clocks go back during
    // these five hours, there is one tick per wall-clock hour and no repeated 02:00.
    QTest::newRow("over the autumn clock change, in wall-clock hours")
        << at(2024, 10, 27, 0, 30, 0) << at(2024, 10, 27, 5, 30, 0) << qint64(3600000)
        << QStringList{"01:00", "02:00", "03:00", "04:00", "05:00"};
    QTest::newRow("a week")
        << at(2024, 7, 1, 9, 0, 0) << at(2024, 7, 8, 9, 0, 0) << qint64(86400000)
        << QStringList{"02.07", "03.07", "04.07", "05.07", "06.07", "07.07", "08.07"};
    // The first tick is 02.07 although 01.07's midnight is the range start, because the 5-day step
    // is a whole multiple counted from DateTime zero.
    QTest::newRow("31 days")
        << at(2024, 7, 1, 0, 0, 0) << at(2024, 8, 1, 0, 0, 0) << qint64(5 * 86400000)
        << QStringList{"02.07", "07.07", "12.07", "17.07", "22.07", "27.07", "01.08"};
}

void TestTimeTicks::ticksFallOnRoundMoments()
{
    QFETCH(DateTime, from);
    QFETCH(DateTime, to);
    QFETCH(qint64, stepMs);
    QFETCH(QStringList, labels);

    // Each tick must lie within the range, be a whole number of steps in wall-clock milliseconds
    // and read its expected label; the count must stay within the allowed bounds.
    const TimeTicks ticks = timeTicks(from, to);
    QCOMPARE(ticks.stepMs, stepMs);
    QStringList shown;
    for (const DateTime t : ticks.at) {
        QVERIFY(t >= from && t <= to);
        // Round in local wall-clock time: a whole number of steps since midnight.
        const auto wallMs = std::llround(t * MsPerDay);
        QCOMPARE(wallMs % stepMs, 0);
        shown << QString::fromStdString(tickLabel(t, ticks.label));
        // The precomputed labels must agree, index for index, with tickLabel applied to the tick;
        // shown.size() - 1 is the current tick's index.
        QCOMPARE(ticks.labels[static_cast<std::size_t>(shown.size() - 1)], shown.last().toStdString());
    }
    QCOMPARE(shown, labels);
    QVERIFY(ticks.at.size() >= FewestTicks && ticks.at.size() <= MostTicks);
}

void TestTimeTicks::aRangeOfNoWidthHasNoTicks()
{
    // Equal ends, reversed ends and a NaN end all give no ticks.
    QVERIFY(timeTicks(45474.5, 45474.5).at.empty());
    QVERIFY(timeTicks(45474.5, 45474.4).at.empty());
    QVERIFY(timeTicks(0, std::nan("")).at.empty());
}

void TestTimeTicks::everyZoomHasFourToEightTicks()
{
    // From the narrowest zoom to the whole view of a month recorded in the
    // growing window, which shows up to 2.5 times the time recorded.
    const ChartCalendar calendars[] = {ChartCalendar{}, replayCalendar("27.03.2026", RegionalFormats{}),
                                       replayCalendar("", RegionalFormats{})};
    for (const ChartCalendar& calendar : calendars) {
        // Replay x counts days from the recording's start, so a small offset is used there. The
        // live start is two days before the spring clock change, so the wider ranges cross it.
        const double start = calendar.replay ? 0.3 : at(2026, 3, 27, 5, 17, 3);
        // Widths grow by 3% at a time from 10 s to 80 days, about 455 of them, each tried at three
        // shifts: none, off a whole second, and about ten hours off midnight.
        for (double width = 10 * Second; width <= 80 * Day; width *= 1.03) {
            for (const double shift : {0.0, 0.37 * Second, 0.4142 * Day}) {
                const double from = start + shift;
                const TimeTicks ticks = chartTicks(calendar, from, from + width);
                // Names the width in seconds and the start, so a failing QVERIFY2 shows which
                // range broke.
                const QByteArray where = QByteArray::number(width * 86400.0) + " s from " +
                                         QByteArray::number(from, 'f', 6);
                QVERIFY2(ticks.at.size() >= FewestTicks && ticks.at.size() <= MostTicks, where);
                for (const double x : ticks.at) {
                    // The 1e-9 day tolerance, about 86 microseconds, absorbs rounding in from +
                    // width.
                    QVERIFY2(x >= from - 1e-9 && x <= from + width + 1e-9, where);
                    // calendarMoment maps a chart x to its local clock moment; when it gives none,
                    // x itself is checked. Either way each tick must be a whole number of steps.
                    const auto wallMs = std::llround(calendarMoment(calendar, x).value_or(x) * MsPerDay);
                    QVERIFY2(wallMs % ticks.stepMs == 0, where);
                }
            }
        }
    }
}

void TestTimeTicks::fewerTicksWhereFewerLabelsFit()
{
    const DateTime from = at(2026, 12, 13, 8, 10, 0);
    // timeTicks' third argument caps the number of ticks. Every cap from 1 to MostTicks must still
    // give at least one tick and never more than the cap.
    for (int most = 1; most <= MostTicks; ++most) {
        const TimeTicks ticks = timeTicks(from, from + 6 * Hour, most);
        QVERIFY(!ticks.at.empty());
        QVERIFY(ticks.at.size() <= static_cast<std::size_t>(most));
    }
    // More room than the rule asks for still gives no more than 8.
    QCOMPARE(timeTicks(from, from + 6 * Hour, 40).at.size(), std::size_t{6});
}

void TestTimeTicks::midnightsReadTheirDate_data()
{
    // A replay row builds its calendar from headerDate, and its from and to count days after that
    // date's midnight. A live row uses real DateTimes.
    QTest::addColumn<bool>("replay");
    QTest::addColumn<QString>("headerDate");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("live, a week over the change to summer time")
        << false << "" << at(2026, 3, 25, 12, 0, 0) << at(2026, 4, 1, 12, 0, 0)
        << QStringList{"26.03", "27.03", "28.03", "29.03", "30.03", "31.03", "01.04"};
    // The clocks skip an hour on 29.03, so the 06:00 tick comes five real hours after midnight,
    // yet it still reads the wall-clock 06:00.
    QTest::newRow("live, a day and a half over the change to summer time")
        << false << "" << at(2026, 3, 28, 12, 0, 0) << at(2026, 3, 30, 0, 0, 0)
        << QStringList{"12:00", "18:00", "29.03", "06:00", "12:00", "18:00", "30.03"};
    QTest::newRow("live, a week over the change from summer time")
        << false << "" << at(2026, 10, 22, 0, 0, 0) << at(2026, 10, 29, 0, 0, 0)
        << QStringList{"22.10", "23.10", "24.10", "25.10", "26.10", "27.10", "28.10", "29.10"};
    // The night is thirteen real hours long, but the 2-hour ticks still read each wall-clock hour
    // once.
    QTest::newRow("live, the night the clocks go back")
        << false << "" << at(2026, 10, 24, 20, 0, 0) << at(2026, 10, 25, 8, 0, 0)
        << QStringList{"20:00", "22:00", "25.10", "02:00", "04:00", "06:00", "08:00"};
    // At 12-hour steps the midnights read their dates across the new year; labels carry day and
    // month only.
    QTest::newRow("live, over a year's end")
        << false << "" << at(2026, 12, 29, 7, 0, 0) << at(2027, 1, 2, 7, 0, 0)
        << QStringList{"12:00", "30.12", "12:00", "31.12", "12:00", "01.01", "12:00", "02.01"};
    // With the header 22.10.2026, x = 1 is 23.10 at midnight, so 0.5 to 7.5 holds the seven
    // midnights 23.10 to 29.10.
    QTest::newRow("replay, a week over the change from summer time")
        << true << "22.10.2026" << 0.5 << 7.5
        << QStringList{"23.10", "24.10", "25.10", "26.10", "27.10", "28.10", "29.10"};
    // Without a header date, midnights fall back to 00:00.
    QTest::newRow("replay, a header without a date")
        << true << "" << 0.5 << 7.5 << QStringList(7, "00:00");
    // At 5-day steps the first tick is x = 3, 04.12, giving six ticks up to 29.12.
    QTest::newRow("replay, the whole view of a month")
        << true << "01.12.2026" << 0.0 << 31.0
        << QStringList{"04.12", "09.12", "14.12", "19.12", "24.12", "29.12"};
    // x = 1.5 is 12:00 on 14.12. At 2 s steps the labels show seconds, and no midnight is inside
    // the range.
    QTest::newRow("replay, zoomed to ten seconds on its second day")
        << true << "13.12.2026" << 1.5 << 1.5 + 10 * Second
        << QStringList{"12:00:00", "12:00:02", "12:00:04", "12:00:06", "12:00:08", "12:00:10"};
    // 0.9375 day is 22:30 and 1.0625 day is 01:30 the next day. At half-hour steps the midnight
    // tick keeps 00:00 instead of a date.
    QTest::newRow("replay, half-hour steps over its midnight keep the time")
        << true << "13.12.2026" << 0.9375 << 1.0625
        << QStringList{"22:30", "23:00", "23:30", "00:00", "00:30", "01:00", "01:30"};
}

void TestTimeTicks::midnightsReadTheirDate()
{
    QFETCH(bool, replay);
    QFETCH(QString, headerDate);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(QStringList, labels);
    const ChartCalendar calendar =
        replay ? replayCalendar(headerDate.toStdString(), RegionalFormats{}) : ChartCalendar{};
    const TimeTicks ticks = chartTicks(calendar, from, to);
    QStringList shown;
    for (std::size_t i = 0; i < ticks.at.size(); ++i) {
        shown << QString::fromStdString(ticks.labels[i]);
        // Replay x is not axis time, so replay rows check only the label texts.
        if (replay)
            continue;
        // On the axis, each tick stands at the moment the local clock read its label.
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(toAxisMs(ticks.at[i]));
        // For example, a date label 29.03 expects the local clock to read 29.03 00:00, while a
        // time label 06:00 expects that tick's own day followed by 06:00, so only the time is
        // really checked.
        const QString expected = shown.last().contains(u'.') ? shown.last() + " 00:00"
                                                             : local.toString("dd.MM ") + shown.last();
        QCOMPARE(local.toString("dd.MM hh:mm"), expected);
    }
    QCOMPARE(shown, labels);
}

void TestTimeTicks::valueAxisTakesRoundSteps_data()
{
    // The expected labels are the multiples of step that lie inside the scale valueScale returns.
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("step");
    QTest::addColumn<QList<double>>("labels");
    QTest::newRow("a replay rising from 10 to 110") << 10.0 << 110.0 << 20.0
                                                    << QList<double>{20, 40, 60, 80, 100};
    // A zero span is still widened, to 21.3 up to 21.7 at 0.1, giving five labels.
    QTest::newRow("a flat line") << 21.5 << 21.5 << 0.1 << QList<double>{21.3, 21.4, 21.5, 21.6, 21.7};
    QTest::newRow("the empty chart's 0 to 30") << 0.0 << 30.0 << 5.0
                                               << QList<double>{0, 5, 10, 15, 20, 25, 30};
    // The scale covers -3.5 to 22, but its ends need not fall on a step. Only the multiples of 5
    // inside it, 0 to 20, are labels.
    QTest::newRow("through zero") << -3.5 << 22.0 << 5.0 << QList<double>{0, 5, 10, 15, 20};
    QTest::newRow("four tenths") << 20.0 << 20.4 << 0.1 << QList<double>{20.0, 20.1, 20.2, 20.3, 20.4};
    // The multiples of 50 inside -40 to 125 would be only three, so the scale widens to -50 to
    // 150, giving five labels.
    QTest::newRow("the thermometer's whole range, widened to a fourth label")
        << -40.0 << 125.0 << 50.0 << QList<double>{-50, 0, 50, 100, 150};
}

void TestTimeTicks::valueAxisTakesRoundSteps()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, step);
    QFETCH(QList<double>, labels);
    const ValueScale scale = valueScale(low, high);
    QCOMPARE(scale.step, step);
    QList<double> shown;
    // k starts at the first multiple of step at or above scale.low; the tolerances stop rounding
    // error from dropping an end label that lies exactly on a bound.
    for (double k = std::ceil(scale.low / step - 1e-9); k * step <= scale.high + 1e-9 * step; ++k)
        shown << k * step;
    QCOMPARE(shown.size(), labels.size());
    for (qsizetype i = 0; i < shown.size(); ++i)
        QVERIFY(std::abs(shown[i] - labels[i]) < 1e-9);
}

void TestTimeTicks::everyValueRangeHasFourToEightLabels()
{
    // The span grows by 7% plus 0.01 up to 2000, starting from zero, and each span is tried at
    // five lows, some negative and some fractional.
    for (double span = 0; span < 2000; span = span * 1.07 + 0.01) {
        for (const double low : {-273.15, -41.3, 0.0, 17.77, 1234.5}) {
            const ValueScale scale = valueScale(low, low + span);
            const QByteArray where = QByteArray::number(low) + " to " + QByteArray::number(low + span);
            // The scale must cover the whole requested range.
            QVERIFY2(scale.low <= low && scale.high >= low + span, where);
            // power is the largest power of ten not above the step. For a step of 0.2, log10 is
            // about -0.7 and power is 0.1, giving factor 2. The 1e-9 keeps a step of 0.1, whose
            // log10 may come out just under -1, from giving power 0.01 and factor 10.
            const double power = std::pow(10.0, std::floor(std::log10(scale.step) + 1e-9));
            const double factor = scale.step / power;
            QVERIFY2(std::abs(factor - std::round(factor)) < 1e-9 &&
                         (std::round(factor) == 1 || std::round(factor) == 2 || std::round(factor) == 5),
                     where);
            QVERIFY2(scale.step >= SmallestValueStep - 1e-12, where);
            // Counts the multiples of step inside the scale. For -50 to 150 at 50 this is 3 - (-1)
            // + 1 = 5.
            const double count = std::floor(scale.high / scale.step + 1e-9) -
                                 std::ceil(scale.low / scale.step - 1e-9) + 1;
            QVERIFY2(count >= 4 && count <= 8, where + " " + QByteArray::number(count));
        }
    }
}

void TestTimeTicks::theChartDrawsExactlyTheAxisRange_data()
{
    QTest::addColumn<DateTime>("from");
    QTest::addColumn<DateTime>("to");
    QTest::addColumn<int>("width");
    const DateTime nine = at(2024, 7, 1, 9, 0, 0);
    QTest::newRow("the 8.64 s start window") << nine << nine + 0.0001 << 625;
    QTest::newRow("a quarter of a minute") << nine + 0.25 * Second << nine + 15.25 * Second << 625;
    QTest::newRow("a month") << at(2024, 7, 1, 0, 0, 0) << at(2024, 8, 1, 0, 0, 0) << 625;
    // At 160 px fewer labels fit, so the item's own limit matters.
    QTest::newRow("a month on a narrow chart") << at(2024, 7, 1, 0, 0, 0) << at(2024, 8, 1, 0, 0, 0) << 160;
}

void TestTimeTicks::theChartDrawsExactlyTheAxisRange()
{
    QFETCH(DateTime, from);
    QFETCH(DateTime, to);
    QFETCH(int, width);
    ChartModel model;
    ChartView view(model);
    view.resize(width, 361);
    view.show();
    model.addPoint(from + (to - from) / 3, 21.5);
    model.setBottomAutomatic(false);
    model.setBottomMaximum(to);
    model.setBottomMinimum(from);
    view.refresh();
    QCOMPARE(view.timeAxis()->min().toMSecsSinceEpoch(), toAxisMs(from));
    QCOMPARE(view.timeAxis()->max().toMSecsSinceEpoch(), toAxisMs(to));

    QList<QGraphicsItem*> items = view.chart()->childItems();
    TimeTicksItem* ticks = nullptr;
    for (QGraphicsItem* i : items)
        if (auto* t = dynamic_cast<TimeTicksItem*>(i))
            ticks = t;
    QVERIFY(ticks);
    // Each tick stands where its moment falls on the plot, within a pixel.
    const TimeTicks expected = timeTicks(from, to, ticks->labelsThatFit());
    const QVector<double> xs = ticks->positions();
    QCOMPARE(xs.size(), static_cast<qsizetype>(expected.at.size()));
    // Even the narrow chart must keep at least one tick.
    QVERIFY(!xs.isEmpty());
    const QRectF plot = view.chart()->plotArea();
    for (qsizetype i = 0; i < xs.size(); ++i) {
        const double fraction = (expected.at[static_cast<std::size_t>(i)] - from) / (to - from);
        QVERIFY(std::abs(xs[i] - (plot.left() + fraction * plot.width())) < 1.0);
    }
    // The labels read upwards: a line's height apart, no two touch.
    const double lineHeight = QFontMetricsF(view.timeAxis()->labelsFont()).height();
    for (qsizetype i = 1; i < xs.size(); ++i)
        QVERIFY(xs[i] - xs[i - 1] > lineHeight);
    // Every drawn position has its label.
    QCOMPARE(ticks->labels().size(), xs.size());
    QCOMPARE(view.timeAxis()->format(),
             QString::fromLatin1(tickFormat(expected.label))); // the labels' room in the layout
}

void TestTimeTicks::theHourTheClocksSkipHasNoTick()
{
    ChartModel model;
    ChartView view(model);
    view.resize(625, 361);
    view.show();
    // 28.03 22:00 to 29.03 05:00 crosses the spring change in the zone set by initTestCase, and
    // the single point gives the series data.
    model.addPoint(at(2026, 3, 29, 1, 0, 0), 21.5);
    model.setBottomAutomatic(false);
    model.setBottomMaximum(at(2026, 3, 29, 5, 0, 0));
    model.setBottomMinimum(at(2026, 3, 28, 22, 0, 0));
    view.refresh();
    TimeTicksItem* ticks = nullptr;
    for (QGraphicsItem* i : view.chart()->childItems())
        if (auto* t = dynamic_cast<TimeTicksItem*>(i))
            ticks = t;
    QVERIFY(ticks);
    // On 29.03 the wall clock never reads 02:00, so the hourly ticks go from 01:00 straight to
    // 03:00, and midnight reads its date.
    QCOMPARE(ticks->labels(), (QStringList{"22:00", "23:00", "29.03", "01:00", "03:00", "04:00", "05:00"}));
    const QVector<double> xs = ticks->positions();
    // The 01:00 to 03:00 pair is one real hour apart like the others, so every neighbouring pair
    // must be more than 20 px apart.
    for (qsizetype i = 1; i < xs.size(); ++i)
        QVERIFY(xs[i] - xs[i - 1] > 20);
}

QTEST_MAIN(TestTimeTicks)
#include "time_ticks_test.moc"

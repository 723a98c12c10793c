// The time axis' ticks: round moments of local time, 4 to 8 of them, from the
// 8.64 s window measuring opens with up to a month's replay; and on the chart,
// the drawn range is exactly the axis' range with the ticks where they belong.
#include <QtTest>
#include <cmath>

#include "chart_model.h"
#include "chart_view.h"
#include "time_ticks.h"
#include "time_ticks_item.h"

using namespace pom;

namespace {

// DateTime counts days, so a second is 1/86400 of a day and 0.0001 day is 8.64 s.
constexpr double Second = 1.0 / 86400.0;
constexpr double Minute = 60 * Second;
constexpr double Hour = 60 * Minute;

// Builds a DateTime from calendar fields, with milliseconds defaulting to 0.
DateTime at(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    return encodeDateTime({year, month, day, hour, minute, second, ms});
}

} // namespace

class TestTimeTicks : public QObject {
    Q_OBJECT

private slots:
    void ticksFallOnRoundMoments_data();
    void ticksFallOnRoundMoments();
    void aRangeOfNoWidthHasNoTicks();
    void theChartDrawsExactlyTheAxisRange_data();
    void theChartDrawsExactlyTheAxisRange();
};

void TestTimeTicks::ticksFallOnRoundMoments_data()
{
    QTest::addColumn<DateTime>("from");
    QTest::addColumn<DateTime>("to");
    QTest::addColumn<qint64>("stepMs");
    QTest::addColumn<QStringList>("labels");

    const DateTime nine = at(2024, 7, 1, 9, 0, 0);
    // 0.0001 day from 09:00:00 reaches 09:00:08.64. Steps of 2 s give five ticks, 00 to 08, all
    // inside the range.
    QTest::newRow("8.64 s from a whole second")
        << nine << nine + 0.0001 << qint64(2000)
        << QStringList{"09:00:00", "09:00:02", "09:00:04", "09:00:06", "09:00:08"};
    // Starting half a second late drops the 09:00:00 tick and leaves four.
    QTest::newRow("8.64 s from an odd moment")
        << nine + 0.5 * Second << nine + 0.5 * Second + 0.0001 << qint64(2000)
        << QStringList{"09:00:02", "09:00:04", "09:00:06", "09:00:08"};
    // The range runs from 09:00:03 to 09:01:03. At 10 s steps the first round moment is 09:00:10
    // and the last is 09:01:00.
    QTest::newRow("a minute")
        << nine + 3 * Second << nine + 63 * Second << qint64(10000)
        << QStringList{"09:00:10", "09:00:20", "09:00:30", "09:00:40", "09:00:50", "09:01:00"};
    const DateTime odd = at(2024, 7, 1, 16, 53, 42);
    // The range ends at 16:57:12, so 30 s steps give seven ticks from 16:54:00.
    QTest::newRow("three and a half minutes from 16:53:42")
        << odd << odd + 210 * Second << qint64(30000)
        << QStringList{"16:54:00", "16:54:30", "16:55:00", "16:55:30", "16:56:00", "16:56:30",
                       "16:57:00"};
    // 0.07 day is 100.8 minutes, so the range runs from 09:00:17 to 10:41:05. At 15-minute steps
    // the six ticks, 09:15 to 10:30, read without seconds.
    QTest::newRow("the sliding window's default 100 units")
        << nine + 17 * Second << nine + 17 * Second + 0.07 << qint64(15 * 60000)
        << QStringList{"09:15", "09:30", "09:45", "10:00", "10:15", "10:30"};
    QTest::newRow("six hours and a bit")
        << nine - 5 * Minute << nine + 6 * Hour + 5 * Minute << qint64(3600000)
        << QStringList{"09:00", "10:00", "11:00", "12:00", "13:00", "14:00", "15:00"};
    // Both midnights lie inside the range, giving five 6-hour ticks with each midnight labelled
    // 00:00.
    QTest::newRow("a day from midnight")
        << at(2024, 7, 1, 0, 0, 0) << at(2024, 7, 2, 0, 0, 0) << qint64(6 * 3600000)
        << QStringList{"00:00", "06:00", "12:00", "18:00", "00:00"};
    // The remainder check below reads DateTime as wall-clock time, so 00:30 to 05:30 gives one
    // tick for each of the five wall-clock hours.
    QTest::newRow("over the autumn clock change, in wall-clock hours")
        << at(2024, 10, 27, 0, 30, 0) << at(2024, 10, 27, 5, 30, 0) << qint64(3600000)
        << QStringList{"01:00", "02:00", "03:00", "04:00", "05:00"};
    // Seven midnights, 2 to 8 July, one tick a day.
    QTest::newRow("a week")
        << at(2024, 7, 1, 9, 0, 0) << at(2024, 7, 8, 9, 0, 0) << qint64(86400000)
        << QStringList(7, "00:00");
    // The 5-day step counts from DateTime zero rather than from the range start, because the check
    // below takes the remainder of the whole value.
    QTest::newRow("31 days")
        << at(2024, 7, 1, 0, 0, 0) << at(2024, 8, 1, 0, 0, 0) << qint64(5 * 86400000)
        << QStringList(7, "00:00");
}

void TestTimeTicks::ticksFallOnRoundMoments()
{
    QFETCH(DateTime, from);
    QFETCH(DateTime, to);
    QFETCH(qint64, stepMs);
    QFETCH(QStringList, labels);

    const TimeTicks ticks = timeTicks(from, to);
    QCOMPARE(ticks.stepMs, stepMs);
    QStringList shown;
    // Each tick must lie within the range, be a whole number of steps in wall-clock milliseconds
    // and read its expected label. The tick count must stay within the allowed bounds.
    for (const DateTime t : ticks.at) {
        QVERIFY(t >= from && t <= to);
        // Round in local wall-clock time: a whole number of steps since midnight.
        const auto wallMs = std::llround(t * MsPerDay);
        QCOMPARE(wallMs % stepMs, 0);
        shown << QString::fromStdString(tickLabel(t, ticks.label));
    }
    QCOMPARE(shown, labels);
    QVERIFY(ticks.at.size() >= FewestTicks && ticks.at.size() <= MostTicks);
}

// Equal ends, reversed ends and a NaN end all give no ticks.
void TestTimeTicks::aRangeOfNoWidthHasNoTicks()
{
    QVERIFY(timeTicks(45474.5, 45474.5).at.empty());
    QVERIFY(timeTicks(45474.5, 45474.4).at.empty());
    QVERIFY(timeTicks(0, std::nan("")).at.empty());
}

void TestTimeTicks::theChartDrawsExactlyTheAxisRange_data()
{
    QTest::addColumn<DateTime>("from");
    QTest::addColumn<DateTime>("to");
    const DateTime nine = at(2024, 7, 1, 9, 0, 0);
    QTest::newRow("the 8.64 s start window") << nine << nine + 0.0001;
    QTest::newRow("a quarter of a minute") << nine + 0.25 * Second << nine + 15.25 * Second;
    QTest::newRow("a month") << at(2024, 7, 1, 0, 0, 0) << at(2024, 8, 1, 0, 0, 0);
}

void TestTimeTicks::theChartDrawsExactlyTheAxisRange()
{
    QFETCH(DateTime, from);
    QFETCH(DateTime, to);
    // A shown 625 by 361 view holds one point a third of the way in, and the bottom axis is set by
    // hand to the row's range.
    ChartModel model;
    ChartView view(model);
    view.resize(625, 361);
    view.show();
    model.addPoint(from + (to - from) / 3, 21.5);
    model.setBottomAutomatic(false);
    model.setBottomMaximum(to);
    model.setBottomMinimum(from);
    view.refresh();
    // Exact equality means the drawn range gets no padding and no rounding out to whole ticks.
    QCOMPARE(view.timeAxis()->min().toMSecsSinceEpoch(), toAxisMs(from));
    QCOMPARE(view.timeAxis()->max().toMSecsSinceEpoch(), toAxisMs(to));

    // Each tick stands where its moment falls on the plot, within a pixel.
    const TimeTicks expected = timeTicks(from, to);
    // If several TimeTicksItem children exist, the last one found is used.
    QList<QGraphicsItem*> items = view.chart()->childItems();
    TimeTicksItem* ticks = nullptr;
    for (QGraphicsItem* i : items)
        if (auto* t = dynamic_cast<TimeTicksItem*>(i))
            ticks = t;
    QVERIFY(ticks);
    const QVector<double> xs = ticks->positions();
    // The drawn item must hold as many positions as timeTicks gives for the same range.
    QCOMPARE(xs.size(), static_cast<qsizetype>(expected.at.size()));
    const QRectF plot = view.chart()->plotArea();
    for (qsizetype i = 0; i < xs.size(); ++i) {
        // For example, a tick a third of the way through the range must sit at plot.left() +
        // plot.width() / 3.
        const double fraction = (expected.at[static_cast<std::size_t>(i)] - from) / (to - from);
        QVERIFY(std::abs(xs[i] - (plot.left() + fraction * plot.width())) < 1.0);
    }
    QCOMPARE(view.timeAxis()->format(),
             QString::fromLatin1(tickFormat(expected.label))); // the labels' room in the layout
}

QTEST_MAIN(TestTimeTicks)
#include "test_time_ticks.moc"

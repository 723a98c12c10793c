// The figures of a range against a small table worked out by hand: the
// extremes and when, the mean and the sample's deviation, the time above and
// below the band with a pause that counts for nothing, the excursions, the
// rows as the dialog shows them and as "Kopiuj" copies them.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "range_stats.h"

namespace pom {
namespace {

constexpr double Second = 1.0 / 86400;
const DateTime Midnight = encodeDateTime({2026, 12, 13, 0, 0, 0, 0});
const ChartCalendar Live{};
const AlarmBand Band{25.0, 22.0};

// Every 10 s, then a pause of 150 s; a reading that is no number at 35 s.
std::vector<ChartPoint> table()
{
    const std::pair<int, double> rows[] = {
        {0, 23},   {10, 25},  {20, 26}, {30, 24},  {35, std::numeric_limits<double>::quiet_NaN()},
        {40, 22},  {50, 21.5}, {200, 22.5}, {210, 25}, {220, 23}, {230, 22},
    };
    std::vector<ChartPoint> points;
    for (const auto& [seconds, value] : rows)
        points.push_back({Midnight + seconds * Second, value});
    return points;
}

TEST(RangeStats, TheWholeTableByHand)
{
    const std::vector<ChartPoint> points = table();
    const RangeStats s = rangeStats(points, Band);
    EXPECT_EQ(s.count, 10u);
    EXPECT_EQ(s.minimum->y, 21.5);
    EXPECT_DOUBLE_EQ(s.minimum->x, Midnight + 50 * Second);
    EXPECT_EQ(s.maximum->y, 26);
    EXPECT_DOUBLE_EQ(*s.mean, 23.4);
    EXPECT_NEAR(*s.deviation, 1.5238839, 1e-7); // sqrt(20.9 / 9)
    // Above: 10 s from 10 s, 10 s from 20 s, 10 s from 210 s. Below: 10 s
    // from 40 s; the reading at 50 s is followed by the pause, the one at
    // 230 s by nothing.
    EXPECT_NEAR(s.aboveDays / Second, 30, 1e-6);
    EXPECT_NEAR(s.belowDays / Second, 10, 1e-6);
    EXPECT_EQ(s.excursions, 4u); // 25-26, 22-21.5, 25, and 22 at the end

    const std::vector<StatsRow> want = {
        {"Od", {"13.12.2026 00:00:00"}},
        {"Do", {"13.12.2026 00:03:50"}},
        {"Odczytów", {"10"}},
        {"Minimum", {"21,5 °C", "13.12.2026 00:00:50"}},
        {"Maksimum", {"26,0 °C", "13.12.2026 00:00:20"}},
        {"Średnia", {"23,40 °C"}},
        {"Odchylenie standardowe", {"1,52 °C"}},
        {"Poniżej dolnego progu", {"0:00:10"}},
        {"Powyżej górnego progu", {"0:00:30"}},
        {"Przekroczeń", {"4"}},
    };
    const std::vector<StatsRow> rows = statsRows(s, Band, Live);
    ASSERT_EQ(rows.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(rows[i].label, want[i].label);
        EXPECT_EQ(rows[i].cells, want[i].cells) << want[i].label;
    }
    const std::string copied = statsTable(rows);
    EXPECT_EQ(copied.rfind("Od\t13.12.2026 00:00:00\nDo\t13.12.2026 00:03:50\nOdczytów\t10\n"
                           "Minimum\t21,5 °C\t13.12.2026 00:00:50\n", 0), 0u) << copied;
    EXPECT_NE(copied.find("\nPrzekroczeń\t4\n"), std::string::npos) << copied;
}

TEST(RangeStats, ARangeCountsRunsUnderWayAtEitherEnd)
{
    const std::vector<ChartPoint> points = table();
    const RangeStats s = rangeStats(pointsIn(points, Midnight + 20 * Second, Midnight + 45 * Second), Band);
    EXPECT_EQ(s.count, 3u); // 26, 24, 22
    EXPECT_EQ(s.excursions, 2u);
    EXPECT_NEAR(s.aboveDays / Second, 10, 1e-6);
    EXPECT_EQ(s.belowDays, 0); // the last reading stands for nothing
    EXPECT_DOUBLE_EQ(s.first->x, Midnight + 20 * Second);
    EXPECT_DOUBLE_EQ(s.last->x, Midnight + 40 * Second);
}

TEST(RangeStats, TheGapIsThreeTimesTheMedianOfAnEvenNumberOfSteps)
{
    // Steps 2, 2, 10, 25 s: the median is 6 s, so 25 s is a gap and 10 s is not.
    std::vector<ChartPoint> points;
    for (const int at : {0, 2, 4, 14, 39})
        points.push_back({Midnight + at * Second, 30});
    const RangeStats s = rangeStats(points, Band);
    EXPECT_NEAR(s.aboveDays / Second, 14, 1e-6);
    EXPECT_EQ(s.excursions, 1u);
}

TEST(RangeStats, ThresholdsThatDoNotConvertShowADash)
{
    const std::vector<ChartPoint> points = table();
    const struct {
        AlarmBand band;
        const char* below;
        const char* above;
        const char* excursions;
    } cases[] = {
        {{std::nullopt, 22.0}, "0:00:10", "—", "2"},
        {{25.0, std::nullopt}, "—", "0:00:30", "2"},
        {{}, "—", "—", "—"},
        // Upper at or below lower: the upper test comes first, as the alarm's.
        {{20.0, 23.0}, "0:00:00", "0:01:20", "1"},
    };
    for (const auto& c : cases) {
        const std::vector<StatsRow> rows = statsRows(rangeStats(points, c.band), c.band, Live);
        EXPECT_EQ(rows[7].cells, std::vector<std::string>{c.below});
        EXPECT_EQ(rows[8].cells, std::vector<std::string>{c.above});
        EXPECT_EQ(rows[9].cells, std::vector<std::string>{c.excursions});
    }
}

TEST(RangeStats, EmptyAndSingleRangesAndUndatedReplays)
{
    const std::vector<StatsRow> none = statsRows(rangeStats({}, Band), Band, Live);
    EXPECT_EQ(none[0].cells, std::vector<std::string>{"—"});
    EXPECT_EQ(none[2].cells, std::vector<std::string>{"0"});
    EXPECT_EQ(none[3].cells, std::vector<std::string>{"—"});
    EXPECT_EQ(none[5].cells, std::vector<std::string>{"—"});
    EXPECT_EQ(none[8].cells, std::vector<std::string>{"0:00:00"});
    EXPECT_EQ(none[9].cells, std::vector<std::string>{"0"});

    // A replay whose header has no readable date: its days are counted.
    const std::vector<ChartPoint> one = {{1 + 0.5, -0.004}};
    const std::vector<StatsRow> single = statsRows(rangeStats(one, Band), Band, ChartCalendar{true, {}});
    EXPECT_EQ(single[0].cells, std::vector<std::string>{"dzień 2, 12:00:00"});
    EXPECT_EQ(single[3].cells, (std::vector<std::string>{"-0,004 °C", "dzień 2, 12:00:00"}));
    EXPECT_EQ(single[5].cells, std::vector<std::string>{"0,00 °C"}); // not "-0,00"
    EXPECT_EQ(single[6].cells, std::vector<std::string>{"—"});       // needs two readings
    EXPECT_EQ(single[7].cells, std::vector<std::string>{"0:00:00"});
    EXPECT_EQ(single[9].cells, std::vector<std::string>{"1"});
}

TEST(RangeStats, DurationTexts)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0:00:00"},         {59.6, "0:01:00"},     {3723, "1:02:03"},
        {86399, "23:59:59"},    {86405, "1 d 0:00:05"}, {2 * 86400 + 11045, "2 d 3:04:05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(durationText(c.seconds * Second), c.text) << c.seconds;
}

} // namespace
} // namespace pom

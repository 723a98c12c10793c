/*
 * Computes figures over a span of chart points and turns them into dialog text. rangeStats drops
 * readings that are not finite numbers, then valueFigures fills in the lowest, highest, mean and
 * sample deviation. bandFigures counts excursions and the time spent above or below the alarm
 * band, and treats a step longer than GapFactor times the median step as a gap. statsRows renders
 * the figures as labelled cells, with a dash wherever a figure is absent or its threshold is
 * unset, and statsTable joins those rows into tab-separated lines. pointsIn picks a slice of an
 * X-ordered store by binary search.
 */
#include "range_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "csv_export.h"

namespace pom {

namespace {

constexpr double SecondsInDay = 86400.0;
constexpr char Dash[] = "\xE2\x80\x94";       // —
constexpr char Degrees[] = " \xC2\xB0" "C";    // " °C"

enum class Side { In, Above, Below };

// Upper is tested first, so a value that meets both thresholds counts as Above. With upper 8 and
// lower 2, the value 8.0 is Above, 2.0 is Below and 5.0 is In.
Side sideOf(double value, const AlarmBand& band)
{
    if (band.upper && value >= *band.upper)
        return Side::Above;
    if (band.lower && value <= *band.lower)
        return Side::Below;
    return Side::In;
}

// The finite readings only: a reading that is no number says nothing.
std::vector<ChartPoint> finiteReadings(std::span<const ChartPoint> points)
{
    std::vector<ChartPoint> kept;
    kept.reserve(points.size());
    for (const ChartPoint& p : points)
        if (std::isfinite(p.y))
            kept.push_back(p);
    return kept;
}

// Needs at least one point, since front() is read. The strict comparisons keep the earliest point
// on a tie. With a single reading the deviation stays empty.
void valueFigures(const std::vector<ChartPoint>& points, RangeStats& stats)
{
    double sum = 0;
    ChartPoint low = points.front();
    ChartPoint high = points.front();
    for (const ChartPoint& p : points) {
        sum += p.y;
        if (p.y < low.y)
            low = p;
        if (p.y > high.y)
            high = p;
    }
    const double mean = sum / static_cast<double>(points.size());
    stats.minimum = low;
    stats.maximum = high;
    stats.mean = mean;
    if (points.size() < 2)
        return;
    // Two passes: the squares are taken about the mean, never of the raw values.
    double squares = 0;
    for (const ChartPoint& p : points)
        squares += (p.y - mean) * (p.y - mean);
    // This is the sample deviation, dividing by n-1. For 1, 2 and 3 the mean is 2, the squares sum
    // to 2, and 2 / 2 gives a deviation of 1.
    stats.deviation = std::sqrt(squares / static_cast<double>(points.size() - 1));
}

// Needs at least two points. After nth_element, nothing before half is larger than steps[half], so
// for an even count their maximum is the lower middle. For steps 1, 4, 2 and 3: half is 2, upper
// is 3, lower is 2, giving 2.5.
double medianStep(const std::vector<ChartPoint>& points)
{
    std::vector<double> steps;
    steps.reserve(points.size() - 1);
    for (std::size_t i = 1; i < points.size(); ++i)
        steps.push_back(points[i].x - points[i - 1].x);
    const std::size_t half = steps.size() / 2;
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(half), steps.end());
    const double upper = steps[half];
    if (steps.size() % 2 != 0)
        return upper;
    const double lower = *std::max_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(half));
    return lower / 2 + upper / 2;
}

void bandFigures(const std::vector<ChartPoint>& points, const AlarmBand& band, RangeStats& stats)
{
    // With a single point no step is ever read, so the 0 is never compared.
    const double longest = points.size() > 1 ? GapFactor * medianStep(points) : 0;
    Side before = Side::In;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Side side = sideOf(points[i].y, band);
        // Only a move from In to out starts a new excursion, so a jump straight from Above to
        // Below stays one run.
        if (side != Side::In && before == Side::In)
            ++stats.excursions;
        before = side;
        // The last reading has no next one to measure to, and in-band readings add no time.
        if (i + 1 == points.size() || side == Side::In)
            continue;
        // Steps 0.01, 0.01 and 0.08 have a median of 0.01, so longest is 0.03 and the 0.08 step
        // adds nothing.
        const double step = points[i + 1].x - points[i].x;
        if (step > longest)
            continue; // a gap: a pause, or two recordings
        (side == Side::Above ? stats.aboveDays : stats.belowDays) += step;
    }
}

std::string degrees(const std::string& number)
{
    return number + Degrees;
}

// Two decimals with a comma; no "-0,00".
std::string rounded(double value)
{
    // -0.004 prints as "-0.00", which has no nonzero digit, so the minus is dropped. 1.5 becomes
    // "1,50".
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string shown = text;
    if (shown.find_first_of("123456789") == std::string::npos && shown[0] == '-')
        shown.erase(0, 1);
    std::replace(shown.begin(), shown.end(), '.', ',');
    return shown;
}

// A missing point gives one dash cell. Otherwise there are two cells: the value in degrees and its
// moment.
std::vector<std::string> pointCells(const std::optional<ChartPoint>& p, const ChartCalendar& calendar)
{
    if (!p)
        return {Dash};
    return {degrees(plainDecimal(p->y, ',')), calendarMomentText(calendar, p->x)};
}

std::string optionalDegrees(const std::optional<double>& value)
{
    return value ? degrees(rounded(*value)) : Dash;
}

std::string durationIf(bool judged, double days)
{
    return judged ? durationText(days) : Dash;
}

} // namespace

// Needs points sorted by X. Both ends are inclusive, and when from is greater than to, upper_bound
// starts at first, so the span is empty.
std::span<const ChartPoint> pointsIn(const std::vector<ChartPoint>& points, double from, double to)
{
    const auto first = std::lower_bound(points.begin(), points.end(), from,
                                        [](const ChartPoint& p, double x) { return p.x < x; });
    const auto last = std::upper_bound(first, points.end(), to,
                                       [](double x, const ChartPoint& p) { return x < p.x; });
    return {first, last};
}

// When nothing is finite, count is 0, every optional stays empty and both durations stay 0.
RangeStats rangeStats(std::span<const ChartPoint> points, const AlarmBand& band)
{
    RangeStats stats;
    const std::vector<ChartPoint> readings = finiteReadings(points);
    stats.count = readings.size();
    if (readings.empty())
        return stats;
    stats.first = readings.front();
    stats.last = readings.back();
    valueFigures(readings, stats);
    bandFigures(readings, band, stats);
    return stats;
}

std::string durationText(double days)
{
    // Negative days count as zero. A total of 90065 seconds gives 5 s, 1 min, 1 h and 1 day: "1 d
    // 1:01:05".
    const long long total = std::llround(std::max(days, 0.0) * SecondsInDay);
    const long long seconds = total % 60;
    const long long minutes = total / 60 % 60;
    const long long hours = total / 3600 % 24;
    const long long wholeDays = total / 86400;
    char text[64];
    if (wholeDays > 0)
        std::snprintf(text, sizeof text, "%lld d %lld:%02lld:%02lld", wholeDays, hours, minutes, seconds);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", hours, minutes, seconds);
    return text;
}

std::vector<StatsRow> statsRows(const RangeStats& stats, const AlarmBand& band,
                                const ChartCalendar& calendar)
{
    const auto moment = [&](const std::optional<ChartPoint>& p) {
        return p ? calendarMomentText(calendar, p->x) : std::string(Dash);
    };
    // A duration is shown only for a threshold that is set, and the excursion count only when at
    // least one threshold is set.
    const bool judged = band.upper || band.lower;
    return {
        {"Od", {moment(stats.first)}},
        {"Do", {moment(stats.last)}},
        {"Odczytów", {std::to_string(stats.count)}},
        {"Minimum", pointCells(stats.minimum, calendar)},
        {"Maksimum", pointCells(stats.maximum, calendar)},
        {"Średnia", {optionalDegrees(stats.mean)}},
        {"Odchylenie standardowe", {optionalDegrees(stats.deviation)}},
        {"Poniżej dolnego progu", {durationIf(band.lower.has_value(), stats.belowDays)}},
        {"Powyżej górnego progu", {durationIf(band.upper.has_value(), stats.aboveDays)}},
        {"Przekroczeń", {judged ? std::to_string(stats.excursions) : std::string(Dash)}},
    };
}

// A row labelled "Od" with one cell x becomes "Od\tx\n".
std::string statsTable(const std::vector<StatsRow>& rows)
{
    std::string table;
    for (const StatsRow& row : rows) {
        table += row.label;
        for (const std::string& cell : row.cells)
            (table += '\t') += cell;
        table += '\n';
    }
    return table;
}

} // namespace pom

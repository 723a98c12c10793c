#pragma once
// Figures over the stored readings of a range of the chart: how many, the
// lowest and highest and when, the mean and the spread, and how long and how
// often the temperature was out of its band. Exact over every reading, not
// over the reduced copy the screen draws.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "chart.h"
#include "chart_calendar.h"
#include "moment_text.h"

namespace pom {

// The alarm band: out of it at or above upper, at or below lower (upper
// first, as the alarm colours judge). A threshold that does not convert is
// left empty and judges nothing.
struct AlarmBand {
    std::optional<double> upper;
    std::optional<double> lower;
};

struct RangeStats {
    std::size_t count = 0;
    std::optional<ChartPoint> first, last;
    std::optional<ChartPoint> minimum, maximum; // the earliest on a tie
    std::optional<double> mean;
    std::optional<double> deviation;            // of a sample: needs two readings
    double aboveDays = 0;                       // at or above the upper threshold
    double belowDays = 0;                       // at or below the lower one
    std::size_t excursions = 0;                 // runs of readings out of the band
};

// The points of an X-ordered store with X in [from, to].
std::span<const ChartPoint> pointsIn(const std::vector<ChartPoint>& points, double from, double to);

// A reading stands until the next one; a step longer than GapFactor times
// the median step is a gap and counts for nothing, and the last reading
// stands for nothing. Readings that are no finite number are left out.
inline constexpr double GapFactor = 3.0;
RangeStats rangeStats(std::span<const ChartPoint> points, const AlarmBand& band);

// One row of the "Statystyka" dialog: its label and its cells.
struct StatsRow {
    std::string label;
    std::vector<std::string> cells;
};

// The rows as the dialog shows them, with decimal commas and "°C",
// durations as "h:mm:ss" or "N d h:mm:ss", "—" for what cannot be given.
std::vector<StatsRow> statsRows(const RangeStats& stats, const AlarmBand& band,
                                const ChartCalendar& calendar);

// The rows as tab-separated lines, each ending in a line feed.
std::string statsTable(const std::vector<StatsRow>& rows);

// "2:03:04", "1 d 0:00:05": a duration in days, to the nearest second.
std::string durationText(double days);

} // namespace pom

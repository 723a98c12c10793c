#pragma once
// Where the time axis puts its labels: on round moments of local wall-clock
// time, with a step that gives a handful of labels across the plot.
#include <cstdint>
#include <string>
#include <vector>

#include "chart_calendar.h"
#include "datetime.h"

namespace pom {

enum class TickLabel {
    HoursMinutes,        // "hh:mm"
    HoursMinutesSeconds, // "hh:mm:ss", for steps under a minute
    DatedHoursMinutes,   // "hh:mm", and "dd.MM" at midnight: steps of an hour or more, dates known
};

struct TimeTicks {
    std::int64_t stepMs = 0;
    TickLabel label = TickLabel::HoursMinutes;
    std::vector<DateTime> at;         // in ascending order, all within [from, to]
    std::vector<std::string> labels;  // one for each of at
};

inline constexpr int FewestTicks = 4;
inline constexpr int MostTicks = 8;

// The ticks for the range [from, to] (local DateTimes), at most `most` of
// them (never more than MostTicks). Undated: a replay's moments whose
// calendar date is not known, whose midnights read "00:00". A range of no
// width or a reversed one gets no ticks.
TimeTicks timeTicks(DateTime from, DateTime to, int most = MostTicks, bool dated = true);

// The ticks of the chart x range [from, to]: on round moments of the
// calendar's days, at gets their x values.
TimeTicks chartTicks(const ChartCalendar& calendar, double from, double to, int most = MostTicks);

// A tick's label in the plan's style.
std::string tickLabel(DateTime at, TickLabel label);

// The Qt date-time format that draws labels of that style (as wide as they are).
const char* tickFormat(TickLabel label);

} // namespace pom

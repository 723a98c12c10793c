#pragma once
// Where the time axis puts its labels: on round moments of local wall-clock
// time, with a step that gives a handful of labels across the plot.
#include <cstdint>
#include <string>
#include <vector>

#include "datetime.h"

namespace pom {

enum class TickLabel {
    HoursMinutes,        // "hh:mm"
    HoursMinutesSeconds, // "hh:mm:ss", for steps under a minute
};

struct TimeTicks {
    std::int64_t stepMs = 0;
    TickLabel label = TickLabel::HoursMinutes;
    std::vector<DateTime> at; // in ascending order, all within [from, to]
};

inline constexpr int FewestTicks = 4;
inline constexpr int MostTicks = 8;

// The ticks for the range [from, to] (local DateTimes). A range of no width
// or a reversed one gets no ticks.
TimeTicks timeTicks(DateTime from, DateTime to);

// A tick's label in the plan's style.
std::string tickLabel(DateTime at, TickLabel label);

// The Qt date-time format that draws labels of that style.
const char* tickFormat(TickLabel label);

} // namespace pom

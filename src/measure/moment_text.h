#pragma once
// A chart moment as the tooltip and the statistics write it.
#include <string>

#include "chart_calendar.h"

namespace pom {

// "dd.mm.yyyy hh:mm:ss" of x's calendar moment, or "dzień N, hh:mm:ss" (the
// first day being 1) where a replay's date is not known.
std::string calendarMomentText(const ChartCalendar& calendar, double x);

} // namespace pom

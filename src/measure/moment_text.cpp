/*
 * Formats a chart x value as a dated moment when the calendar knows one, or as a day number plus
 * time.
 */
#include "moment_text.h"

#include <cmath>
#include <cstdio>

namespace pom {

std::string calendarMomentText(const ChartCalendar& calendar, double x)
{
    const std::optional<DateTime> moment = calendarMoment(calendar, x);
    // Without a calendar moment, x itself is decoded, for its time of day.
    const DateTimeParts p = decodeDateTime(moment.value_or(x));
    char day[40];
    if (moment)
        std::snprintf(day, sizeof day, "%02d.%02d.%04d ", p.day, p.month, p.year);
    else
        std::snprintf(day, sizeof day, "dzie\xC5\x84 %d, ", static_cast<int>(std::floor(x)) + 1);
    return day + clockTimeText(p);
}

} // namespace pom

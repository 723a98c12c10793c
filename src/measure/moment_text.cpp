#include "moment_text.h"

#include <cmath>
#include <cstdio>

namespace pom {

std::string calendarMomentText(const ChartCalendar& calendar, double x)
{
    const std::optional<DateTime> moment = calendarMoment(calendar, x);
    const DateTimeParts p = decodeDateTime(moment.value_or(x));
    char text[48];
    if (moment)
        std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", p.day, p.month, p.year,
                      p.hour, p.minute, p.second);
    else
        std::snprintf(text, sizeof text, "dzie\xC5\x84 %d, %02d:%02d:%02d",
                      static_cast<int>(std::floor(x)) + 1, p.hour, p.minute, p.second);
    return text;
}

} // namespace pom

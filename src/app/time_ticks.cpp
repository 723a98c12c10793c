/*
 * Chooses where the time axis' ticks go. timeTicks turns the range into whole wall-clock
 * milliseconds, picks the smallest step in Steps that gives at most the asked number of ticks, and
 * puts a tick with its label on every multiple of that step inside the range. chartTicks does the
 * same on the calendar moments of a chart x range, then maps each tick back to its x value. When
 * either end has no moment, it treats x itself as a DateTime.
 */
#include "time_ticks.h"

#include "time_axis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace pom {

namespace {


// Every step up to a day divides a day evenly, so its ticks fall on the same
// moments of every day. No step is more than twice the one before: the first
// step that gives at most 8 ticks then always gives at least 4.
constexpr std::array<std::int64_t, 33> Steps = {
    SecondMs,      2 * SecondMs,   3 * SecondMs,   5 * SecondMs,   10 * SecondMs,  15 * SecondMs, 30 * SecondMs,
    MinuteMs,      2 * MinuteMs,   3 * MinuteMs,   5 * MinuteMs,   10 * MinuteMs,  15 * MinuteMs, 30 * MinuteMs,
    HourMs,        2 * HourMs,     3 * HourMs,     6 * HourMs,     12 * HourMs,
    DayMs,         2 * DayMs,      3 * DayMs,      5 * DayMs,      10 * DayMs,     15 * DayMs,    30 * DayMs,
    60 * DayMs,    100 * DayMs,    200 * DayMs,    400 * DayMs,    800 * DayMs,    1600 * DayMs,  3200 * DayMs,
};

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    // C++ division truncates towards zero, so this subtracts one when the signs differ and
    // something is left over: floorDiv(-7, 2) is -3 - 1 = -4.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b)
{
    // ceilDiv(7, 2) = -floorDiv(-7, 2) = 4.
    return -floorDiv(-a, b);
}

// Wall-clock milliseconds since 1899-12-30 00:00.
std::int64_t wallMs(DateTime value)
{
    // Rounding to the nearest millisecond lets a DateTime a hair off a round moment still land on
    // it.
    return std::llround(value * MsPerDay);
}

std::int64_t countOf(std::int64_t from, std::int64_t to, std::int64_t step)
{
    // Counts the multiples of step in [from, to], both ends included: from 1500 to 4000 with step
    // 1000 gives 4 - 2 + 1 = 3 (2000, 3000 and 4000).
    return floorDiv(to, step) - ceilDiv(from, step) + 1;
}

// The smallest step with at most `most` ticks.
std::int64_t chooseStep(std::int64_t from, std::int64_t to, int most)
{
    for (const std::int64_t step : Steps)
        if (countOf(from, to, step) <= most)
            return step;
    // A range too wide even for the largest step still gets that step, with more than `most`
    // ticks.
    return Steps.back();
}

TickLabel labelStyle(std::int64_t step, bool dated)
{
    if (step < MinuteMs)
        return TickLabel::HoursMinutesSeconds;
    return dated && step >= HourMs ? TickLabel::DatedHoursMinutes : TickLabel::HoursMinutes;
}

} // namespace

TimeTicks timeTicks(DateTime from, DateTime to, int most, bool dated)
{
    TimeTicks ticks;
    // Because the test is negated, a NaN end is also turned away, since every comparison with NaN
    // is false.
    if (!(to > from) || !std::isfinite(from) || !std::isfinite(to))
        return ticks;
    const std::int64_t low = wallMs(from);
    const std::int64_t high = wallMs(to);
    // A zero or negative request is raised to 1, and anything above MostTicks is cut to it.
    ticks.stepMs = chooseStep(low, high, std::clamp(most, 1, MostTicks));
    ticks.label = labelStyle(ticks.stepMs, dated);
    // The loop starts at the first multiple at or after low and stops past high, so every tick
    // lies within the rounded range.
    for (std::int64_t k = ceilDiv(low, ticks.stepMs); k * ticks.stepMs <= high; ++k) {
        const DateTime at = static_cast<double>(k * ticks.stepMs) / MsPerDay;
        ticks.at.push_back(at);
        ticks.labels.push_back(tickLabel(at, ticks.label));
    }
    return ticks;
}

TimeTicks chartTicks(const ChartCalendar& calendar, double from, double to, int most)
{
    const std::optional<DateTime> first = calendarMoment(calendar, from);
    const std::optional<DateTime> last = calendarMoment(calendar, to);
    if (!first || !last)
        return timeTicks(from, to, most, false);
    TimeTicks ticks = timeTicks(*first, *last, most, true);
    for (DateTime& at : ticks.at)
        at = chartX(calendar, at).value_or(at);
    return ticks;
}

std::string tickLabel(DateTime at, TickLabel label)
{
    const DateTimeParts p = decodeDateTime(at);
    switch (label) {
    case TickLabel::HoursMinutesSeconds:
        return clockTimeText(p);
    case TickLabel::DatedHoursMinutes:
        // Only a midnight tick shows its date, as day.month: 2 March reads "02.03".
        if (p.hour == 0 && p.minute == 0) {
            char date[16];
            std::snprintf(date, sizeof date, "%02d.%02d", p.day, p.month);
            return date;
        }
        break;
    case TickLabel::HoursMinutes:
        break;
    }
    return clockTimeText(p, false);
}

const char* tickFormat(TickLabel label)
{
    switch (label) {
    case TickLabel::HoursMinutesSeconds:
        return "hh:mm:ss";
    case TickLabel::HoursMinutes:
    case TickLabel::DatedHoursMinutes:
        break;
    }
    return "hh:mm";
}

} // namespace pom

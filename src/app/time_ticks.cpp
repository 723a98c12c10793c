#include "time_ticks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace pom {

namespace {

constexpr std::int64_t Second = 1000;
constexpr std::int64_t Minute = 60 * Second;
constexpr std::int64_t Hour = 60 * Minute;
constexpr std::int64_t Day = 24 * Hour;

// Every step up to a day divides a day evenly, so its ticks fall on the same
// moments of every day. No step is more than twice the one before: the first
// step that gives at most 8 ticks then always gives at least 4.
constexpr std::array<std::int64_t, 33> Steps = {
    Second,      2 * Second,   3 * Second,   5 * Second,   10 * Second,  15 * Second, 30 * Second,
    Minute,      2 * Minute,   3 * Minute,   5 * Minute,   10 * Minute,  15 * Minute, 30 * Minute,
    Hour,        2 * Hour,     3 * Hour,     6 * Hour,     12 * Hour,
    Day,         2 * Day,      3 * Day,      5 * Day,      10 * Day,     15 * Day,    30 * Day,
    60 * Day,    100 * Day,    200 * Day,    400 * Day,    800 * Day,    1600 * Day,  3200 * Day,
};

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b)
{
    return -floorDiv(-a, b);
}

// Wall-clock milliseconds since 1899-12-30 00:00.
std::int64_t wallMs(DateTime value)
{
    return std::llround(value * MsPerDay);
}

std::int64_t countOf(std::int64_t from, std::int64_t to, std::int64_t step)
{
    return floorDiv(to, step) - ceilDiv(from, step) + 1;
}

// The smallest step with at most `most` ticks.
std::int64_t chooseStep(std::int64_t from, std::int64_t to, int most)
{
    for (const std::int64_t step : Steps)
        if (countOf(from, to, step) <= most)
            return step;
    return Steps.back();
}

TickLabel labelStyle(std::int64_t step, bool dated)
{
    if (step < Minute)
        return TickLabel::HoursMinutesSeconds;
    return dated && step >= Hour ? TickLabel::DatedHoursMinutes : TickLabel::HoursMinutes;
}

} // namespace

TimeTicks timeTicks(DateTime from, DateTime to, int most, bool dated)
{
    TimeTicks ticks;
    if (!(to > from) || !std::isfinite(from) || !std::isfinite(to))
        return ticks;
    const std::int64_t low = wallMs(from);
    const std::int64_t high = wallMs(to);
    ticks.stepMs = chooseStep(low, high, std::clamp(most, 1, MostTicks));
    ticks.label = labelStyle(ticks.stepMs, dated);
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
    char text[16];
    switch (label) {
    case TickLabel::HoursMinutesSeconds:
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", p.hour, p.minute, p.second);
        break;
    case TickLabel::DatedHoursMinutes:
        if (p.hour == 0 && p.minute == 0) {
            std::snprintf(text, sizeof text, "%02d.%02d", p.day, p.month);
            break;
        }
        [[fallthrough]];
    case TickLabel::HoursMinutes:
        std::snprintf(text, sizeof text, "%02d:%02d", p.hour, p.minute);
        break;
    }
    return text;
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

#include "time_ticks.h"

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
// moments of every day.
constexpr std::array<std::int64_t, 23> Steps = {
    Second,      2 * Second,  5 * Second,  10 * Second, 15 * Second, 30 * Second,
    Minute,      2 * Minute,  5 * Minute,  10 * Minute, 15 * Minute, 30 * Minute,
    Hour,        2 * Hour,    3 * Hour,    6 * Hour,    12 * Hour,
    Day,         2 * Day,     5 * Day,     10 * Day,    20 * Day,    50 * Day,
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

// The smallest step with at most MostTicks ticks, unless that leaves fewer
// than FewestTicks and a smaller step stays closer to the band.
std::int64_t chooseStep(std::int64_t from, std::int64_t to)
{
    for (std::size_t i = 0; i < Steps.size(); ++i) {
        const std::int64_t count = countOf(from, to, Steps[i]);
        if (count > MostTicks)
            continue;
        // The step below gave too many; take whichever misses the band by less.
        if (count < FewestTicks && i > 0 &&
            countOf(from, to, Steps[i - 1]) - MostTicks < FewestTicks - count)
            return Steps[i - 1];
        return Steps[i];
    }
    return Steps.back();
}

} // namespace

TimeTicks timeTicks(DateTime from, DateTime to)
{
    TimeTicks ticks;
    if (!(to > from) || !std::isfinite(from) || !std::isfinite(to))
        return ticks;
    const std::int64_t low = wallMs(from);
    const std::int64_t high = wallMs(to);
    ticks.stepMs = chooseStep(low, high);
    // Whole days keep "hh:mm" too: a replay's moments have no real date.
    ticks.label = ticks.stepMs < Minute ? TickLabel::HoursMinutesSeconds : TickLabel::HoursMinutes;
    for (std::int64_t k = ceilDiv(low, ticks.stepMs); k * ticks.stepMs <= high; ++k)
        ticks.at.push_back(static_cast<double>(k * ticks.stepMs) / MsPerDay);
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
        break;
    }
    return "hh:mm";
}

} // namespace pom

#pragma once
// The chart's time axis in one place: its units, and the conversion between
// the program's local DateTime and the axis' milliseconds since the epoch.
#include <QtGlobal>
#include <cstdint>

#include "datetime.h"

namespace pom {

inline constexpr std::int64_t SecondMs = 1000;
inline constexpr std::int64_t MinuteMs = 60 * SecondMs;
inline constexpr std::int64_t HourMs = 60 * MinuteMs;
inline constexpr std::int64_t DayMs = 24 * HourMs;
// A minute as a fraction of a DateTime's day.
inline constexpr double MinuteInDays = 1.0 / 1440.0;

// A local DateTime as the date-time axis' milliseconds since the epoch.
qint64 toAxisMs(DateTime value);
// And back: the local date and time of an axis position.
DateTime fromAxisMs(qint64 ms);

} // namespace pom

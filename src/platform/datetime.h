#pragma once
// DateTime: days since 1899-12-30 00:00 local time, the fraction being the time of day.
#include <chrono>
#include <cstdint>
#include <string>

namespace pom {

using DateTime = double;

struct DateTimeParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// The time of day with two digits a field, fixed whatever the locale:
// "hh:mm:ss", "hh:mm" without seconds, "hhmmss" with an empty separator.
std::string clockTimeText(const DateTimeParts& p, bool seconds = true, const char* separator = ":");

// Days since 1970-01-01 in the proleptic Gregorian calendar (H. Hinnant's algorithm).
constexpr std::int64_t daysFromCivil(std::int64_t y, int m, int d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

DateTime encodeDateTime(const DateTimeParts& parts);
DateTimeParts decodeDateTime(DateTime value);
// The time of day of a DateTime as a fraction of a day (negative dates included).
double timeOfDay(DateTime value);
// A moment of the system clock as local date and time, to the millisecond.
DateTime localDateTime(std::chrono::system_clock::time_point moment);

constexpr double MsPerDay = 86400000.0;

// The clock and sleep as the logic sees them, so tests can run days in milliseconds.
class Clock {
public:
    virtual ~Clock() = default;
    // The local date and time of day, read together.
    virtual DateTime now() = 0;
    // A monotonic count of milliseconds, for waits.
    virtual std::int64_t steadyMs() = 0;
    // Blocks the calling thread.
    virtual void sleepMs(int ms) = 0;
};

class SystemClock final : public Clock {
public:
    DateTime now() override;
    std::int64_t steadyMs() override;
    void sleepMs(int ms) override;
};

} // namespace pom

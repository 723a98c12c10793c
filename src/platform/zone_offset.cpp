#include "zone_offset.h"

#include <cstdlib>
#include <ctime>

namespace pom {

namespace {

constexpr std::int64_t HalfDay = 12 * 3600;

// The broken-down time read as if it were UTC, in seconds since the epoch.
std::int64_t wallSeconds(int year, int month, int day, int hour, int minute, int second)
{
    return daysFromCivil(year, month, day) * 86400 + (hour * 60LL + minute) * 60 + second;
}

// The local zone's offset at an instant of UTC.
std::int64_t offsetAt(std::int64_t utc)
{
    const auto moment = static_cast<std::time_t>(utc);
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &moment) != 0)
        return 0;
#else
    if (!localtime_r(&moment, &local))
        return 0;
#endif
    return wallSeconds(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                       local.tm_min, local.tm_sec) - utc;
}

} // namespace

int localUtcOffsetSeconds(const DateTimeParts& local)
{
    const std::int64_t wall =
        wallSeconds(local.year, local.month, local.day, local.hour, local.minute, local.second);
    // No zone changes its offset twice within a day: the offsets half a day
    // either side are the only two this moment can have.
    const std::int64_t before = offsetAt(wall - HalfDay);
    const std::int64_t after = offsetAt(wall + HalfDay);
    if (offsetAt(wall - before) == before || offsetAt(wall - after) != after)
        return static_cast<int>(before);
    return static_cast<int>(after);
}

int UtcOffsets::at(const DateTimeParts& local)
{
    const std::int64_t hour = daysFromCivil(local.year, local.month, local.day) * 24 + local.hour;
    if (hour != m_hour) {
        m_hour = hour;
        m_offset = localUtcOffsetSeconds({local.year, local.month, local.day, local.hour, 0, 0, 0});
    }
    return m_offset;
}

void formatUtcOffset(int seconds, char (&text)[7])
{
    const int minutes = std::abs(seconds) / 60;
    text[0] = seconds < 0 ? '-' : '+';
    text[1] = static_cast<char>('0' + minutes / 600 % 10);
    text[2] = static_cast<char>('0' + minutes / 60 % 10);
    text[3] = ':';
    text[4] = static_cast<char>('0' + minutes % 60 / 10);
    text[5] = static_cast<char>('0' + minutes % 10);
    text[6] = '\0';
}

} // namespace pom

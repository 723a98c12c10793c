#include "time_axis.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <unordered_map>

namespace pom {

namespace {
constexpr qint64 UnixEpochJulianDay = 2440588;
constexpr DateTime FirstDay = -693593.0; // 0001-01-01
constexpr DateTime LastDay = 2958465.0;   // 9999-12-31
constexpr std::size_t MaxCachedHours = 100000; // over eleven years of recording
} // namespace

qint64 toAxisMs(DateTime value)
{
    // Asking the time zone is slow, and its offset changes only on whole
    // hours of wall-clock time, so one look-up serves every point of an
    // hour, in this refresh and in the next ones.
    thread_local std::unordered_map<qint64, qint64> offsetOfHour;
    // Years 1 to 9999 are all a date can show; a refresh must not throw.
    const DateTimeParts p = decodeDateTime(std::clamp(value, FirstDay, LastDay));
    const QDate date(p.year, p.month, p.day);
    const qint64 wallMs = (date.toJulianDay() - UnixEpochJulianDay) * DayMs +
                          ((p.hour * 60LL + p.minute) * 60 + p.second) * 1000 + p.millisecond;
    const qint64 hour = wallMs / HourMs - (wallMs % HourMs < 0 ? 1 : 0);
    auto known = offsetOfHour.find(hour);
    if (known == offsetOfHour.end()) {
        if (offsetOfHour.size() >= MaxCachedHours)
            offsetOfHour.clear();
        const QDateTime hourStart(date, QTime(p.hour, 0), Qt::LocalTime);
        known = offsetOfHour.emplace(hour, hourStart.toMSecsSinceEpoch() - hour * HourMs).first;
    }
    return wallMs + known->second;
}

DateTime fromAxisMs(qint64 ms)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
    const QDate d = at.date();
    const QTime t = at.time();
    return encodeDateTime({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()});
}

} // namespace pom

#pragma once
// What a chart x value is as a calendar moment. A live recording's x is
// already a local DateTime; a replay's x counts days from 0, and its day 0 is
// the date in the log's header.
#include <optional>
#include <string>

#include "datetime.h"
#include "regional.h"

namespace pom {

struct ChartCalendar {
    bool replay = false;
    std::optional<DateTime> firstDay; // replay: local midnight of the header's date; empty when unreadable
};

// The calendar moment of x, or nothing for a replay whose header date could not be read.
std::optional<DateTime> calendarMoment(const ChartCalendar& calendar, double x);

// And back: the x value of a calendar moment (the same "nothing" as above).
std::optional<double> chartX(const ChartCalendar& calendar, DateTime moment);

// A date written in the regional short date format, as the log's header has
// it ("13.12.2026"), to its local midnight; nothing for a text that is no
// such date. Two-digit years are taken as 2000 to 2099.
std::optional<DateTime> readShortDate(const std::string& text, const RegionalFormats& formats);

// The calendar of a replay whose header holds dateText.
ChartCalendar replayCalendar(const std::string& dateText, const RegionalFormats& formats);

} // namespace pom

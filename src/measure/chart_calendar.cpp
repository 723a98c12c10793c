/*
 * Turns chart x values into calendar moments and back, and reads the log header's short date that
 * anchors a replay. A live calendar passes x through unchanged; a replay calendar adds or
 * subtracts its first day, and both give nothing when that day could not be read. readShortDate
 * walks the trimmed text field by field in the regional order, then lets encodeDateTime reject
 * impossible days.
 */
#include "chart_calendar.h"

#include <cstddef>

#include "errors.h"

namespace pom {

namespace {

constexpr int MostDigits = 4;
constexpr int CenturyOfShortYears = 2000;

// The digits from text[pos] on, 1 to 4 of them; pos moves past them.
std::optional<int> readNumber(const std::string& text, std::size_t& pos)
{
    int value = 0;
    int digits = 0;
    // The loop reads up to five digits so that a run like "12345" is rejected whole, instead of
    // stopping at four and failing later on a stray digit.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < MostDigits + 1) {
        value = value * 10 + (text[pos] - '0');
        ++digits;
        ++pos;
    }
    if (digits == 0 || digits > MostDigits)
        return std::nullopt;
    return value;
}

std::string trimmed(const std::string& text)
{
    // Only spaces are trimmed; tabs or other blanks make the date unreadable.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

std::optional<DateTime> calendarMoment(const ChartCalendar& calendar, double x)
{
    // A live x is already a DateTime, so it is returned as it stands.
    if (!calendar.replay)
        return x;
    if (!calendar.firstDay)
        return std::nullopt;
    return *calendar.firstDay + x;
}

std::optional<double> chartX(const ChartCalendar& calendar, DateTime moment)
{
    if (!calendar.replay)
        return moment;
    if (!calendar.firstDay)
        return std::nullopt;
    return moment - *calendar.firstDay;
}

std::optional<DateTime> readShortDate(const std::string& text, const RegionalFormats& formats)
{
    const std::string date = trimmed(text);
    // Any letter other than 'd' or 'm' in dateOrder is taken as the year.
    if (formats.dateOrder.size() != 3)
        return std::nullopt;
    DateTimeParts parts;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0 && (pos >= date.size() || date[pos++] != formats.dateSeparator))
            return std::nullopt;
        const std::optional<int> value = readNumber(date, pos);
        if (!value)
            return std::nullopt;
        switch (formats.dateOrder[i]) {
        case 'd': parts.day = *value; break;
        case 'm': parts.month = *value; break;
        // Any value below 100 counts as a short year, so "26" and "0026" both give 2026.
        default: parts.year = *value < 100 ? CenturyOfShortYears + *value : *value; break;
        }
    }
    // Text left after the third number, such as a time, makes the whole date unreadable.
    if (pos != date.size())
        return std::nullopt;
    try {
        return encodeDateTime(parts);
    } catch (const ConvertError&) { // no such day, as 31.02
        return std::nullopt;
    }
}

ChartCalendar replayCalendar(const std::string& dateText, const RegionalFormats& formats)
{
    return {true, readShortDate(dateText, formats)};
}

} // namespace pom

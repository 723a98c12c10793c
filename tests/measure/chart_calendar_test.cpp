#include <gtest/gtest.h>

#include "chart_calendar.h"

namespace pom {
namespace {

DateTime day(int year, int month, int dayOfMonth)
{
    return encodeDateTime({year, month, dayOfMonth});
}

TEST(ChartCalendar, ReadsTheHeadersDateInTheRegionalShortFormat)
{
    const RegionalFormats polish;  // dd.MM.yyyy
    const RegionalFormats american = regionalFormatsFromPictures("M/d/yy", "h:mm:ss tt");
    const RegionalFormats iso = regionalFormatsFromPatterns("%Y-%m-%d", "%H:%M:%S");
    struct Case {
        const char* text;
        const RegionalFormats& formats;
        std::optional<DateTime> expected;
    };
    const Case cases[] = {
        {"13.12.2026", polish, day(2026, 12, 13)},
        {" 1.2.2026 ", polish, day(2026, 2, 1)},   // no leading zeros, blanks around
        {"29.02.2024", polish, day(2024, 2, 29)},
        {"29.02.2026", polish, std::nullopt},      // no such day
        {"32.01.2026", polish, std::nullopt},
        {"13.12.26", polish, day(2026, 12, 13)},   // a short year is this century's
        {"12/13/26", american, day(2026, 12, 13)},
        {"13/12/26", american, std::nullopt},      // no 13th month
        {"13.12.2026", american, day(2026, 12, 13)}, // written on a Polish machine
        {"2026-12-13", american, day(2026, 12, 13)},
        {"12.13.2026", american, std::nullopt},    // the dotted form is day first
        {"2026-03-29", iso, day(2026, 3, 29)},
        {"", polish, std::nullopt},                // a header shorter than the date's place
        {"13.12.", polish, std::nullopt},
        {"13.12.2026x", polish, std::nullopt},
        {"13-12-2026", polish, std::nullopt},      // another separator
        {"ab.cd.efgh", polish, std::nullopt},
        {"13.12.20261", polish, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readShortDate(c.text, c.formats), c.expected);
    }
}

TEST(ChartCalendar, MapsXToTheCalendarAndBack)
{
    const DateTime moment = day(2026, 12, 13) + 0.75;
    const ChartCalendar live;
    const ChartCalendar dated = replayCalendar("11.12.2026", RegionalFormats{});
    const ChartCalendar undated = replayCalendar("bez daty", RegionalFormats{});
    EXPECT_EQ(calendarMoment(live, moment), moment);
    EXPECT_EQ(chartX(live, moment), moment);
    // Day 0 of the replay is its header's date: x 2.75 is two days later, at 18:00.
    ASSERT_TRUE(dated.replay);
    EXPECT_EQ(calendarMoment(dated, 2.75), moment);
    EXPECT_EQ(chartX(dated, moment), 2.75);
    EXPECT_TRUE(undated.replay);
    EXPECT_FALSE(undated.firstDay);
    EXPECT_FALSE(calendarMoment(undated, 2.75));
    EXPECT_FALSE(chartX(undated, moment));
}

} // namespace
} // namespace pom

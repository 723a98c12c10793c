// The spreadsheet export byte for byte, in both kinds: times in summer and in
// winter time with their offsets, the hours the clock skips or passes twice,
// a replay across midnight, values keeping their decimals, and what a failed
// write leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "chart_calendar.h"
#include "csv_export.h"
#include "errors.h"
#include "temp_dir.h"
#include "zone_offset.h"

namespace pom {
namespace {

// Builds a DateTime from calendar parts with zero milliseconds; the offset tests read it as Warsaw
// wall-clock time.
DateTime at(int year, int month, int day, int hour, int minute, int second)
{
    return encodeDateTime({year, month, day, hour, minute, second, 0});
}

// Uses a point's x unchanged as its moment, for points whose x already is a DateTime; the replay
// tests map x through calendarMoment instead.
std::optional<DateTime> asIs(double x)
{
    return x;
}

// Offsets are the local zone's: the tests fix it to Warsaw's. Windows reads
// no zone rules from TZ, so there the offset checks are skipped.
class WarsawTime : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef _WIN32
        GTEST_SKIP() << "the zone comes from the system";
#else
        // Keeps TZ as found, set or not, so that TearDown can put exactly that back; tzset then
        // makes the C library reread the zone before any offset is worked out.
        const char* old = std::getenv("TZ");
        m_old = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("TZ", "Europe/Warsaw", 1);
        tzset();
#endif
    }
    void TearDown() override
    {
#ifndef _WIN32
        // A TZ that was unset is removed again rather than set to some value, and tzset follows so
        // later tests see the restored zone.
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
#endif
    }

private:
    std::optional<std::string> m_old;
};

TEST(PlainDecimal, KeepsTheReadingsDecimalsWithoutSignOrLeadingZeros)
{
    // Each reading in both decimal marks: -0.0 loses its sign, 22.0 keeps its one decimal, and
    // 1e-5 is written out in full rather than in exponent form.
    const struct {
        double value;
        const char* point;
        const char* comma;
    } cases[] = {
        {21.5, "21.5", "21,5"},     {-3.5, "-3.5", "-3,5"},         {22.0, "22.0", "22,0"},
        {-0.0, "0.0", "0,0"},       {0.1, "0.1", "0,1"},            {23.45, "23.45", "23,45"},
        {1e-5, "0.00001", "0,00001"}, {1234.5, "1234.5", "1234,5"}, {-12.3, "-12.3", "-12,3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plainDecimal(c.value), c.point) << c.value;
        // The same value with a comma as the mark, as the Spreadsheet kind writes it.
        EXPECT_EQ(plainDecimal(c.value, ','), c.comma) << c.value;
    }
}

TEST_F(WarsawTime, BothKindsByteForByteInSummerAndWinterTime)
{
    // The NaN reading at 14:05:09 appears in neither output below: a point without a value is
    // dropped, not written as an empty field.
    const std::vector<ChartPoint> points = {
        {at(2026, 7, 1, 9, 0, 0), -3.5},
        {at(2026, 12, 13, 14, 5, 7), 21.5},
        {at(2026, 12, 13, 14, 5, 9), std::numeric_limits<double>::quiet_NaN()},
        {at(2026, 12, 13, 14, 5, 11), 22.0},
    };
    // Iso kind: commas between fields, point decimals, and each time with its own offset, +02:00
    // for July and +01:00 for December.
    EXPECT_EQ(csvText(points, asIs, CsvKind::Iso),
              "czas,temperatura_C\r\n"
              "2026-07-01T09:00:00+02:00,-3.5\r\n"
              "2026-12-13T14:05:07+01:00,21.5\r\n"
              "2026-12-13T14:05:11+01:00,22.0\r\n");
    // Spreadsheet kind: a UTF-8 byte order mark first, semicolons, comma decimals and times
    // without any offset.
    EXPECT_EQ(csvText(points, asIs, CsvKind::Spreadsheet),
              "\xEF\xBB\xBF"
              "Czas;Temperatura [\xC2\xB0"
              "C]\r\n"
              "2026-07-01 09:00:00;-3,5\r\n"
              "2026-12-13 14:05:07;21,5\r\n"
              "2026-12-13 14:05:11;22,0\r\n");
}

TEST_F(WarsawTime, TheHoursOfTheChangesTakeTheOffsetBeforeTheChange)
{
    // 02:30 on 29 March never happens on the clock and still takes +01:00, the offset before the
    // jump; 02:30 on 25 October happens twice and takes +02:00, the first of them.
    const struct {
        DateTime local;
        const char* line;
    } cases[] = {
        {at(2026, 3, 29, 1, 59, 59), "2026-03-29T01:59:59+01:00"},
        {at(2026, 3, 29, 2, 30, 0), "2026-03-29T02:30:00+01:00"}, // skipped by the clock
        {at(2026, 3, 29, 3, 0, 0), "2026-03-29T03:00:00+02:00"},
        {at(2026, 10, 25, 1, 59, 59), "2026-10-25T01:59:59+02:00"},
        {at(2026, 10, 25, 2, 30, 0), "2026-10-25T02:30:00+02:00"}, // passed twice
        {at(2026, 10, 25, 3, 0, 0), "2026-10-25T03:00:00+01:00"},
    };
    for (const auto& c : cases) {
        const std::vector<ChartPoint> one = {{c.local, 20.0}};
        EXPECT_EQ(csvText(one, asIs, CsvKind::Iso),
                  std::string("czas,temperatura_C\r\n") + c.line + ",20.0\r\n");
    }
}

TEST(CsvExport, AReplayTakesTheHeadersDateAndCrossesMidnight)
{
    // Replay x counts days from the header's date, here midnight on 13 December.
    const ChartCalendar replay{true, at(2026, 12, 13, 0, 0, 0)};
    const auto moment = [&](double x) { return calendarMoment(replay, x); };
    const double second = 1.0 / 86400;
    // Worked: (86400 - 2) / 86400 of a day is 23:59:58 on the 13th, and (86400 + 1) / 86400 is
    // 00:00:01 on the 14th, so the date rolls over.
    const std::vector<ChartPoint> points = {{(86400 - 2) * second, 21.5}, {(86400 + 1) * second, 21.4}};
    EXPECT_EQ(csvText(points, moment, CsvKind::Spreadsheet),
              "\xEF\xBB\xBF"
              "Czas;Temperatura [\xC2\xB0"
              "C]\r\n"
              "2026-12-13 23:59:58;21,5\r\n"
              "2026-12-14 00:00:01;21,4\r\n");
}

TEST_F(WarsawTime, AReplayAcrossMidnightHasItsOffsets)
{
    const ChartCalendar replay{true, at(2026, 10, 24, 0, 0, 0)};
    const auto moment = [&](double x) { return calendarMoment(replay, x); };
    // One second short of a day after midnight on 24 October is 23:59:59 that day in summer time
    // (+02:00); 1 + 4/24 days is 04:00 on the 25th, past the 03:00 change, so +01:00.
    const std::vector<ChartPoint> points = {{1 - 1.0 / 86400, 5.0}, {1 + 4.0 / 24, 4.5}};
    EXPECT_EQ(csvText(points, moment, CsvKind::Iso),
              "czas,temperatura_C\r\n"
              "2026-10-24T23:59:59+02:00,5.0\r\n"
              "2026-10-25T04:00:00+01:00,4.5\r\n");
}

TEST(CsvExport, AnEmptyRangeIsTheFirstLineAlone)
{
    EXPECT_EQ(csvText({}, asIs, CsvKind::Iso), "czas,temperatura_C\r\n");
}

TEST(CsvExport, AReplayWithoutADateWritesNothing)
{
    test::TempDir dir;
    const std::string name = dir.file("bez daty.csv");
    // Without a header date calendarMoment has no moment to give, so SaveCsv throws and no file
    // may appear under the name.
    const ChartCalendar undated{true, std::nullopt};
    const auto moment = [&](double x) { return calendarMoment(undated, x); };
    const std::vector<ChartPoint> points = {{0.5, 20.0}};
    EXPECT_THROW(SaveCsv(name, points, moment, CsvKind::Iso), Error);
    EXPECT_FALSE(std::filesystem::exists(test::utf8Path(name)));
}

TEST(CsvExport, ReplacesAnExistingFileWhole)
{
    test::TempDir dir;
    const std::string name = dir.file("pomiar.csv");
    // The old file is longer than the new text, so any leftover old bytes would show in the
    // comparison.
    test::writeBytes(name, "old contents that are longer than the new ones\r\n");
    const std::vector<ChartPoint> points = {{at(2026, 12, 13, 14, 5, 7), 21.5}};
    SaveCsv(name, points, asIs, CsvKind::Spreadsheet);
    EXPECT_EQ(test::readBytes(name), "\xEF\xBB\xBF"
                                     "Czas;Temperatura [\xC2\xB0"
                                     "C]\r\n"
                                     "2026-12-13 14:05:07;21,5\r\n");
    // Only the saved file remains in the folder: no temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(test::utf8Path(dir.path())), {}), 1);
}

TEST(CsvExport, AFailedWriteReportsTheNameAndLeavesNoTemporaryFile)
{
    test::TempDir dir;
    const std::vector<ChartPoint> points = {{at(2026, 12, 13, 14, 5, 7), 21.5}};
    // A folder in the file's place: the rename over it fails, and what is
    // there stays as it was.
    const std::string taken = dir.file("zajete.csv");
    std::filesystem::create_directory(test::utf8Path(taken));
    test::writeBytes(dir.file("zajete.csv/w srodku.txt"), "kept");
    // A folder that does not exist: not even the temporary file can be made.
    const std::string missing = dir.file("brak/pomiar.csv");
    // Both cases must throw, and the message must name the file asked for.
    for (const std::string& name : {taken, missing}) {
        try {
            SaveCsv(name, points, asIs, CsvKind::Iso);
            ADD_FAILURE() << "no error for " << name;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(test::readBytes(dir.file("zajete.csv/w srodku.txt")), "kept");
    // The folder's content is untouched and the directory holds only that folder, so neither
    // failure left a temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(test::utf8Path(dir.path())), {}), 1);
}

} // namespace
} // namespace pom

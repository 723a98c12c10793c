/*
 * Replays recorded logs onto the chart through Otwrz1Click and checks what they leave behind. Each
 * measurement line becomes a point whose x is a day count plus the time of day, in days, and whose
 * y is the signed value. The day count grows by one whenever a time goes back, while an equal time
 * stays on the same day. Recorder sets up a recorder with something to overwrite, and replay
 * writes the bytes and opens them through the fake dialog. Other tests cover invalid times, the
 * chart's single update, ReplayReader's value and time parsing, a failed or cancelled open, and a
 * log written by the recorder itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "chart_model.h"
#include "errors.h"
#include "fakes.h"
#include "log_append.h"
#include "replay.h"
#include "temp_dir.h"

namespace pom {
namespace {

// A second as a fraction of a day, because chart x values are in days.
constexpr double Second = 1.0 / 86400;
constexpr double Tolerance = 1e-10; // days: under a hundredth of a millisecond
const RegionalFormats Formats = regionalFormatsFromPatterns("%d.%m.%Y", "%H:%M:%S");
// The header is two lines, the dated prefix and an empty line, read before any measurement.
const std::string Header = LogHeaderPrefix + "05.03.2024\r\n\r\n";
const std::string Untitled = "Wykres temperatury";
// The date comes from the header and the rest from Edit6, which Recorder sets. Undated is the
// title when the header gives no date, and Untitled remains when no measurement line was taken.
const std::string Dated = "Wykres z dnia 05.03.2024  hala ł";
const std::string Undated = "Wykres z dnia   hala ł";

double at(int hour, int minute, int second)
{
    // For example, at(12, 0, 0) is 43200 seconds, or 0.5 of a day, which is the x in the "equal
    // times" case.
    return (hour * 3600 + minute * 60 + second) * Second;
}

// A recorder before its first measurement, in a working directory of its
// own, with a chart that still shows something, so that the replay's changes
// can be seen.
struct Recorder {
    // Each value starts out as something no replay produces, so a change is visible: one chart
    // point, a non-automatic bottom axis, SampleCount 56 and Temperature 99.
    Recorder()
    {
        CreateDefaultLog(log);
        controls.setText(Ctl::Form, WindowCaption(log.LogFileName));
        controls.setText(Ctl::Edit6, "hala ł");
        chart.addPoint(45000.0, 1.0);
        chart.setBottomAutomatic(false);
        samples.SampleCount = 56;
        samples.Temperature = 99.0;
    }

    void open(std::optional<std::string> name)
    {
        // A nullopt here makes the dialog report a cancel.
        dialogs.nextOpen = name;
        Otwrz1Click(log, samples, controls, chart, dialogs, Formats);
    }

    void replay(const std::string& bytes)
    {
        test::writeBytes(path, bytes);
        open(path);
    }

    void expectPoints(const std::vector<ChartPoint>& expected)
    {
        const auto& points = chart.points();
        ASSERT_EQ(points.size(), expected.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, expected[i].x, Tolerance) << "point " << i;
            EXPECT_DOUBLE_EQ(points[i].y, expected[i].y) << "point " << i;
        }
    }

    // What every replay that opened its file leaves behind.
    void expectReplayed()
    {
        EXPECT_EQ(log.LogFileName, path);
        EXPECT_EQ(log.LogFile.name(), path);
        EXPECT_FALSE(log.LogFile.isOpen());
        EXPECT_EQ(controls.text(Ctl::Form), "Pomiarownik.     " + path);
        EXPECT_FALSE(controls.enabled(Ctl::OpenComm));
        EXPECT_EQ(samples.SampleCount, 0);
    }

    test::WorkingTempDir dir;
    // Non-ASCII letters in the name carry the path through the open, the log name and the caption.
    std::string path = dir.file("zapis łódź.txt");
    LogState log;
    SampleState samples;
    test::FakeControls controls;
    test::FakeDialogs dialogs;
    ChartModel chart;
};

TEST(ReplayTest, DrawsEachLineOfTheLog)
{
    // The value's sign comes from its first character: "+" gives a positive number and anything
    // else a negative one, so " 0023.5" gives -23.5 and a missing value gives -0.0. Only the first
    // seven characters are read, so "+0021.5x" is drawn as 21.5. "+00" and "+00 1.5" set
    // Temperature but add no point. Without a header, the first two measurement lines are taken as
    // the header and skipped.
    const struct {
        const char* what;
        std::string file;
        std::vector<ChartPoint> points;
        std::string title;
        bool automatic;
        double temperature;
    } cases[] = {
        {"past midnight", Header + "1\t23:59:58\t+0020.0\r\n2\t00:00:01\t-0001.5\r\n",
         {{at(23, 59, 58), 20.0}, {1 + at(0, 0, 1), -1.5}}, Dated, true, -1.5},
        {"equal times", Header + "1\t12:00:00\t+0020.0\r\n2\t12:00:00\t+0020.1\r\n",
         {{0.5, 20.0}, {0.5, 20.1}}, Dated, true, 20.1},
        {"clock set back an hour",
         Header + "1\t12:00:00\t+0020.0\r\n2\t11:00:00\t+0020.1\r\n3\t11:30:00\t+0020.2\r\n",
         {{0.5, 20.0}, {1 + at(11, 0, 0), 20.1}, {1 + at(11, 30, 0), 20.2}}, Dated, true, 20.2},
        {"signs", Header + "1\t10:00:00\t-0012.3\r\n2\t10:00:02\t+0023.5\r\n3\t10:00:04\t 0023.5\r\n",
         {{at(10, 0, 0), -12.3}, {at(10, 0, 2), 23.5}, {at(10, 0, 4), -23.5}}, Dated, true, -23.5},
        {"counts of one, two, five and six digits",
         Header + "9\t10:00:00\t+0001.0\r\n10\t10:00:02\t+0002.0\r\n12345\t10:00:04\t+0003.0\r\n"
             + "999999\t10:00:06\t+0004.0\r\n",
         {{at(10, 0, 0), 1.0}, {at(10, 0, 2), 2.0}, {at(10, 0, 4), 3.0}, {at(10, 0, 6), 4.0}}, Dated, true, 4.0},
        {"counts of seven and eleven digits",
         Header + "999999\t10:00:00\t+0001.0\r\n1000000\t10:00:02\t+0002.0\r\n"
             + "12345678901\t10:00:04\t-0003.0\r\n",
         {{at(10, 0, 0), 1.0}, {at(10, 0, 2), 2.0}, {at(10, 0, 4), -3.0}}, Dated, true, -3.0},
        {"short header", "TORNI\r\n\r\n1\t10:00:00\t+0001.0\r\n", {{at(10, 0, 0), 1.0}}, Undated, true, 1.0},
        {"no header: the first two lines are taken for it",
         "1\t10:00:00\t+0001.0\r\n2\t10:00:02\t+0002.0\r\n3\t10:00:04\t+0003.0\r\n",
         {{at(10, 0, 4), 3.0}}, Undated, true, 3.0},
        {"empty file", "", {}, Untitled, false, 99.0},
        {"header only", Header, {}, Untitled, false, 99.0},
        {"a line longer than 105 characters",
         Header + "1\t10:00:00\t+0001.0" + std::string(100, '7') + "\r\n2\t10:00:02\t+0002.0\r\n",
         {{at(10, 0, 0), 1.0}, {at(10, 0, 2), 2.0}}, Dated, true, 2.0},
        {"a line without its value adds no point", Header + "1\t10:00:00\t+0001.0\r\n2\t10:00:02\r\n",
         {{at(10, 0, 0), 1.0}}, Dated, true, -0.0},
        {"values that are no number (a short or garbled reply, logged as received) add no point",
         Header + "1\t10:00:00\t+0001.0\r\n2\t10:00:02\t+00\r\n3\t10:00:04\txx?!zz\r\n"
             + "4\t10:00:06\t+0021.5x\r\n5\t10:00:08\t+00 1.5\r\n6\t10:00:10\t+0002.0\r\n",
         {{at(10, 0, 0), 1.0}, {at(10, 0, 6), 21.5}, {at(10, 0, 10), 2.0}}, Dated, true, 2.0},
        {"lone LF line ends", Header + "1\t10:00:00\t+0001.0\n2\t10:00:02\t+0002.0\n",
         {{at(10, 0, 0), 1.0}, {at(10, 0, 2), 2.0}}, Dated, true, 2.0},
    };
    // Each case gets a fresh Recorder in its own directory.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder r;
        r.replay(c.file);
        r.expectReplayed();
        r.expectPoints(c.points);
        EXPECT_EQ(r.chart.title(), c.title);
        // The bottom axis is made automatic only when a replay takes a measurement line. An empty
        // file or a header-only file keeps Recorder's setting.
        EXPECT_EQ(r.chart.bottomAutomatic(), c.automatic);
        // Temperature follows the last line read, even a line that adds no point, and keeps 99
        // when no line is read.
        EXPECT_DOUBLE_EQ(r.samples.Temperature, c.temperature);
    }
}

TEST(ReplayTest, AnInvalidTimeEndsTheReplayAndKeepsThePointsBeforeIt)
{
    const struct {
        const char* what;
        std::string file;
        std::size_t kept;
        std::string message;
        std::string title;
    } cases[] = {
        // Characters 8 to 15 would read as a time, but nothing ends the count.
        {"a count without its TAB", Header + "1\t10:00:00\t+0001.0\r\n100000010:00:02+0002.0\r\n", 1,
         "'10:00:02' is not a valid time", Dated},
        {"a line cut after its count", Header + "1\t10:00:00\t+0001.0\r\n1000000\r\n", 1,
         "'' is not a valid time", Dated},
        {"an empty line", Header + "1\t10:00:00\t+0001.0\r\n\r\n3\t10:00:04\t+0003.0\r\n", 1,
         "'' is not a valid time", Dated},
        {"the first line", Header + "1\t1O:00:00\t+0001.0\r\n", 0, "'1O:00:00' is not a valid time", Untitled},
        {"a letter of the code page in the time", Header + "1\t10:00:00\t+0001.0\r\n2\t10:00:0\xB9\t+0002.0\r\n",
         1, "'10:00:0ą' is not a valid time", Dated},
    };
    // The error quotes the time field as text. The points before it stay, and even an error on the
    // first line sets the axis to automatic.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder r;
        try {
            r.replay(c.file);
            ADD_FAILURE() << "no error";
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        r.expectReplayed();
        EXPECT_EQ(r.chart.pointCount(), c.kept);
        EXPECT_EQ(r.chart.title(), c.title);
        EXPECT_TRUE(r.chart.bottomAutomatic());
    }
}

// The chart gets a replay's points in one go, however many: then its store
// is filled in one pass and the view reduces it to its pixel columns once.
TEST(ReplayTest, TheChartGetsAllThePointsAtOnce)
{
    Recorder r;
    std::string file = Header;
    for (int i = 0; i < 500; ++i)
        file += std::to_string(i + 1) + "\t10:00:00\t+0020.0\r\n";
    std::vector<std::size_t> countsHeard;
    // The listener records a count only when it changes, so {0, 500} means the chart was cleared
    // once and then got all 500 points in a single change. All 500 lines share one time, so no day
    // is added.
    r.chart.setChangeListener([&] {
        if (countsHeard.empty() || countsHeard.back() != r.chart.pointCount())
            countsHeard.push_back(r.chart.pointCount());
    });
    r.replay(file);
    EXPECT_EQ(countsHeard, (std::vector<std::size_t>{0, 500}));
}

// One measurement line after the header, read on its own.
ReplayedLine readLine(const std::string& line, const RegionalFormats& formats)
{
    ReplayReader reader;
    SampleState samples;
    // The reader takes the first two lines as the header and returns no measurement for them. The
    // third line is the first one read as a measurement.
    EXPECT_FALSE(reader.take(LogHeaderPrefix + "05.03.2024", samples, formats).has_value());
    EXPECT_FALSE(reader.take("", samples, formats).has_value());
    const auto read = reader.take(line, samples, formats);
    if (!read) {
        ADD_FAILURE() << "no measurement from " << line;
        return {};
    }
    // Temperature is set from the value even when the point is not drawn.
    EXPECT_EQ(samples.Temperature, read->point.y) << line;
    return *read;
}

// The value field as logged, whatever it holds: its number with the sign
// applied is the Temperature, and only a field that is one number as a whole,
// sign included, is drawn.
TEST(ReplayReaderTest, AValueIsDrawnOnlyWhenTheWholeFieldIsANumber)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* field;
        double temperature;
        bool drawn;
    } cases[] = {
        {"+0020.1", 20.1, true},       {"-0012.3", -12.3, true},     {"+000021", 21.0, true},
        {"+.12345", 0.12345, true},    {"-1e+004", -10000.0, true},  {"+0021.5x", 21.5, true},
        {"+1e-999", 0.0, true},        {" 0023.5", -23.5, true},     {"+0021. ", 21.0, true},
        {"\t0023.5", -23.5, false},    {"+ 023.5", 23.5, false},     {"+  21.5", 21.5, false},
        {"++023.5", 23.5, false},      {"+-023.5", -23.5, false},    {"x0021.5", -21.5, false},
        {"+00 1.5", 0.0, false},       {"+0021,5", 21.0, false},     {"+00021", 21.0, false},
        {"+00", 0.0, false},           {"-", -0.0, false},           {"", -0.0, false},
        {"+1e9999", infinity, false},  {"-1e9999", -infinity, false},
    };
    for (const auto& c : cases) {
        const ReplayedLine read = readLine(std::string("1\t10:00:00\t") + c.field, Formats);
        EXPECT_EQ(read.point.y, c.temperature) << '"' << c.field << '"';
        // The signbit check tells -0.0 from 0.0, which "-" and an empty field produce.
        EXPECT_EQ(std::signbit(read.point.y), std::signbit(c.temperature)) << '"' << c.field << '"';
        EXPECT_EQ(read.hasPoint, c.drawn) << '"' << c.field << '"';
        EXPECT_EQ(read.valueText, std::string(c.field).substr(0, 7)) << '"' << c.field << '"';
    }
}

// The time field is read as the text its code page 1250 bytes stand for.
TEST(ReplayReaderTest, ATimeWithLettersOfTheCodePageReadsAsTheirText)
{
    RegionalFormats formats = Formats;
    // The time bytes are first turned into their text and then matched against this designator,
    // which makes 01:00 with it 13:00. The default Formats lacks the designator, so the same line
    // fails.
    formats.pmDesignator = "P\xC5\x81"; // "PŁ"
    EXPECT_NEAR(readLine("1\t01:00 P\xA3\t+0020.0", formats).point.x, at(13, 0, 0), Tolerance);
    EXPECT_THROW(readLine("1\t01:00 P\xA3\t+0020.0", Formats), ConvertError);
}

// The current log stays the one measuring can append to.
TEST(ReplayTest, AFileThatCannotBeOpenedLeavesTheCurrentLogTheCaptionAndTheMainButton)
{
    Recorder r;
    const std::string missing = r.dir.file("brak.txt");
    try {
        r.open(missing);
        ADD_FAILURE() << "no error";
    } catch (const InOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    // A failed open leaves the default log, the caption and the main button as they were, but the
    // chart was already cleared: no points and the Untitled title.
    EXPECT_EQ(r.log.LogFileName, DefaultLogName);
    EXPECT_EQ(r.log.LogFile.name(), DefaultLogName);
    EXPECT_FALSE(r.log.LogFile.isOpen());
    EXPECT_EQ(r.chart.pointCount(), 0u);
    EXPECT_EQ(r.controls.text(Ctl::Form), "Pomiarownik.     zrx1.txt");
    EXPECT_TRUE(r.controls.enabled(Ctl::OpenComm));
    EXPECT_EQ(r.chart.title(), Untitled);
}

// With a cancelled dialog, even the chart keeps its point and its non-automatic axis.
TEST(ReplayTest, CancellingTheDialogChangesNothing)
{
    Recorder r;
    r.open(std::nullopt);
    EXPECT_EQ(r.log.LogFileName, DefaultLogName);
    EXPECT_EQ(r.chart.pointCount(), 1u);
    EXPECT_FALSE(r.chart.bottomAutomatic());
    EXPECT_EQ(r.controls.text(Ctl::Form), "Pomiarownik.     zrx1.txt");
    EXPECT_TRUE(r.controls.enabled(Ctl::OpenComm));
    EXPECT_EQ(r.samples.SampleCount, 56);
}

// What the recorder writes is what the replay reads.
TEST(ReplayTest, ReadsALogAsTheRecorderWritesIt)
{
    Recorder r;
    LogState written;
    written.LogFileName = r.path;
    written.LogFile.assign(r.path);
    // An empty file is created first because WriteLogHeader opens an existing file and writes only
    // into an empty one.
    written.LogFile.rewrite();
    written.LogFile.close();
    WriteLogHeader(written, 45356.0, Formats); // 5 March 2024
    const struct {
        std::int32_t count;
        double time;
        const char* value;
    } samples[] = {{9, at(23, 59, 59), "+0023.5"}, {10, 1 + at(0, 0, 1), "-0001.0"}, {11, 1 + at(0, 0, 3), "+23"}};
    for (const auto& s : samples) {
        Buffer65 reply{};
        copyText(reply, s.value);
        // Each time is the header's day plus the time of day. The replay rebuilds the day count
        // from the times, so 00:00:01 after 23:59:59 lands on day 1.
        ASSERT_EQ(AppendLogLine(written, LogLineText(s.count, 45356.0 + s.time, reply, Formats)), std::nullopt);
    }
    r.open(r.path);
    r.expectReplayed();
    // "+23", a short reply, is logged as it came but was never a reading:
    // recording did not draw it, and neither does its replay.
    r.expectPoints({{at(23, 59, 59), 23.5}, {1 + at(0, 0, 1), -1.0}});
    EXPECT_EQ(r.chart.title(), Dated);
}

} // namespace
} // namespace pom

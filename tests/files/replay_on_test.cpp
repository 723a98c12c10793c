// A log still being written: read in whole lines from where the last read
// ended, as the replay reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "chart_model.h"
#include "errors.h"
#include "fakes.h"
#include "log_file.h"
#include "log_tail.h"
#include "replay.h"
#include "temp_dir.h"

namespace pom {
namespace {

constexpr double Second = 1.0 / 86400;
constexpr double Tolerance = 1e-10;
const RegionalFormats Formats = regionalFormatsFromPatterns("%d.%m.%Y", "%H:%M:%S");
const std::string Header = LogHeaderPrefix + "05.03.2024\r\n\r\n";

void appendBytes(const std::string& name, const std::string& bytes)
{
    test::writeBytes(name, test::readBytes(name) + bytes);
}

struct Tail {
    explicit Tail(const std::string& name) : tail(name, ReplayReader::LineLimit) {}

    std::vector<std::string> read()
    {
        std::vector<std::string> lines;
        EXPECT_TRUE(tail.read([&](std::string_view line) { lines.emplace_back(line); }));
        return lines;
    }

    LogTail tail;
};

using Lines = std::vector<std::string>;

TEST(LogTailTest, ReadsWholeLinesOnlyAndTheRestWhenItsLineEndArrives)
{
    test::TempDir dir;
    const std::string name = dir.file("zrx1.txt");
    test::writeBytes(name, "a\r\nb");
    Tail t(name);
    EXPECT_EQ(t.read(), Lines{"a"});
    EXPECT_EQ(t.read(), Lines{});
    appendBytes(name, "c\r");
    EXPECT_EQ(t.read(), Lines{});  // the LF may still be on its way
    appendBytes(name, "\nd\n\r\ne\rf\r\n");
    EXPECT_EQ(t.read(), (Lines{"bc", "d", "", "e"}));
    // Cut as the replay cuts a line: after 105 characters.
    appendBytes(name, std::string(200, '7') + "\r\n");
    EXPECT_EQ(t.read(), Lines{std::string(105, '7')});
}

TEST(LogTailTest, ALineAcrossTheReadsChunksIsReadWhole)
{
    test::TempDir dir;
    const std::string name = dir.file("zrx1.txt");
    std::string bytes;
    Lines expected;
    for (int i = 0; bytes.size() < 200000; ++i) {
        expected.push_back(std::to_string(i) + "\t10:00:00\t+0020.0");
        bytes += expected.back() + "\r\n";
    }
    test::writeBytes(name, bytes);
    Tail t(name);
    EXPECT_EQ(t.read(), expected);
}

// The lines of whole bytes worked out one byte at a time: up to each LF,
// the bytes before the line's first CR, at most the replay's limit of them.
Lines linesOf(const std::string& bytes)
{
    Lines lines;
    std::string line;
    bool cut = false;
    for (const char c : bytes) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            cut = false;
        } else {
            cut = cut || c == '\r' || line.size() == ReplayReader::LineLimit;
            if (!cut)
                line += c;
        }
    }
    return lines;
}

// A line that starts a little before the edge of the 64 KiB block the file is
// read in, so that the edge falls before, at and after its CR and its limit.
TEST(LogTailTest, ALineCutAtTheEdgeOfAReadBlockIsCutAsAWholeOne)
{
    const std::string lines[] = {"\rafter CR", "ab\rcd", "", std::string(200, 'x'),
                                 std::string(104, 'y') + "\rz", std::string(105, 'z') + "\r"};
    test::TempDir dir;
    const std::string name = dir.file("zrx1.txt");
    for (const std::size_t before : {0u, 1u, 2u, 3u, 4u, 5u, 50u, 103u, 104u, 105u, 106u, 107u, 150u})
        for (const std::string& line : lines) {
            const std::string bytes = std::string(65536 - before - 2, 'p') + "\r\n" + line + "\r\nlast\n";
            test::writeBytes(name, bytes);
            Tail t(name);
            ASSERT_EQ(t.read(), linesOf(bytes)) << before << " before the edge: " << line;
        }
}

TEST(LogTailTest, AnotherFileUnderTheNameOrACutFileIsReadFromItsStart)
{
    test::TempDir dir;
    const std::string name = dir.file("zrx1.txt");
    test::writeBytes(name, "1\r\n2\r\n");
    Tail t(name);
    EXPECT_EQ(t.read(), (Lines{"1", "2"}));

    // The recorder started again: the old file kept under its time, a new one made.
    std::filesystem::rename(test::utf8Path(name), test::utf8Path(dir.file("zrx1-20241212-101010.txt")));
    test::writeBytes(name, "3\r\n4\r\n");
    EXPECT_FALSE(t.tail.read([](std::string_view) { ADD_FAILURE() << "read before starting again"; }));
    EXPECT_EQ(t.read(), (Lines{"3", "4"}));

    // The same file cut shorter than what was read of it.
    test::writeBytes(name, "5\r\n");
    EXPECT_FALSE(t.tail.read([](std::string_view) { ADD_FAILURE() << "read before starting again"; }));
    EXPECT_EQ(t.read(), Lines{"5"});
}

TEST(LogTailTest, AFileThatWentIsNotFound)
{
    test::TempDir dir;
    const std::string name = dir.file("zrx1.txt");
    test::writeBytes(name, "1\r\n");
    Tail t(name);
    EXPECT_EQ(t.read(), Lines{"1"});
    std::filesystem::remove(test::utf8Path(name));
    try {
        t.tail.read([](std::string_view) {});
        ADD_FAILURE() << "no error";
    } catch (const InOutError& e) {
        EXPECT_EQ(e.code(), io::FileNotFound);
    }
}

// A recorder before "Otwórz", and the replay kept after it.
struct Replayed {
    void open(const std::string& bytes)
    {
        test::writeBytes(path, bytes);
        dialogs.nextOpen = path;
        replay = Otwrz1Click(log, samples, controls, chart, dialogs, Formats);
        ASSERT_TRUE(replay);
    }

    // What reading on gives, one point per measurement line with a sign.
    std::vector<ChartPoint> readOn(const std::string& appended)
    {
        appendBytes(path, appended);
        std::vector<ChartPoint> points;
        EXPECT_TRUE(replay->readOn(samples, Formats, [&](const ReplayedLine& line) {
            if (line.hasPoint)
                points.push_back(line.point);
        }));
        return points;
    }

    test::TempDir dir;
    std::string path = dir.file("zapis.txt");
    LogState log;
    SampleState samples;
    test::FakeControls controls;
    test::FakeDialogs dialogs;
    ChartModel chart;
    std::optional<LogReplay> replay;
};

void expectPoints(const std::vector<ChartPoint>& points, const std::vector<ChartPoint>& expected)
{
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, Tolerance) << "point " << i;
        EXPECT_DOUBLE_EQ(points[i].y, expected[i].y) << "point " << i;
    }
}

TEST(ReplayOnTest, ALastLineWithoutItsLineEndWaitsForIt)
{
    Replayed r;
    r.open(Header + "1\t10:00:00\t+0020.0\r\n2\t10:00:02\t+00");
    expectPoints(r.chart.points(), {{36000 * Second, 20.0}});
    expectPoints(r.readOn("21.5\r\n"), {{36002 * Second, 21.5}});
}

TEST(ReplayOnTest, LinesGainedLaterCarryOnTheDayCountAndTheHeader)
{
    Replayed r;
    r.open(Header + "1\t23:59:58\t+0020.0\r\n");
    expectPoints(r.readOn("2\t00:00:01\t-0001.5\r\n"), {{1 + Second, -1.5}});
    EXPECT_EQ(r.replay->reader().dateText(), "05.03.2024");
    // A line with a value that is not a number is read as the replay reads it;
    // what to draw is the reader's to decide.
    std::vector<ReplayedLine> lines;
    appendBytes(r.path, "3\t00:00:03\tx?!zz\r\n");
    ASSERT_TRUE(r.replay->readOn(r.samples, Formats, [&](const ReplayedLine& l) { lines.push_back(l); }));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].valueText, "x?!zz");
    EXPECT_NEAR(lines[0].point.x, 1 + 3 * Second, Tolerance);

    // An empty file when it was opened: its header comes with its first lines.
    Replayed empty;
    empty.open("");
    EXPECT_EQ(empty.chart.pointCount(), 0u);
    expectPoints(empty.readOn(Header + "1\t10:00:00\t+0020.0\r\n"), {{36000 * Second, 20.0}});
    EXPECT_EQ(empty.replay->reader().dateText(), "05.03.2024");
}

// However the file grows, piece by piece, reading on draws what one replay
// of the whole file draws.
TEST(ReplayOnTest, ReadingOnPieceByPieceDrawsWhatOneReplayDraws)
{
    const std::string file = Header + "1\t23:59:58\t+0020.0\r\n2\t23:59:59\t 0020.5\r\n"
        + "3\t00:00:01\t-0001.5\r\n4\t00:00:01\t+0001.5\n5\t12:00:00\t+0023.0\r\n" + "6\t11:00:00\t+23\r\n";
    Replayed whole;
    whole.open(file);
    for (const std::size_t piece : {1u, 2u, 5u, 17u, 40u}) {
        SCOPED_TRACE(piece);
        Replayed grown;
        grown.open("");
        std::vector<ChartPoint> points;
        for (std::size_t at = 0; at < file.size(); at += piece)
            for (const ChartPoint& p : grown.readOn(file.substr(at, piece)))
                points.push_back(p);
        expectPoints(points, whole.chart.points());
    }
}

} // namespace
} // namespace pom

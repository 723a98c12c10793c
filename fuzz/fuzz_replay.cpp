// A log file from arbitrary bytes, replayed onto the chart store as "Otwórz"
// does, in a 24-hour and a 12-hour regional time format. A time text that
// is not valid is the program's own report (pom::Error); anything else is a
// fault. The store is then asked for what the chart view would draw. The
// same bytes reaching the file in two writes, read on after each as a
// followed log is, must draw what the one replay drew.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "chart_model.h"
#include "errors.h"
#include "fakes.h"
#include "fuzz_support.h"
#include "replay.h"

namespace {

using pom::fuzz::Require;

const pom::RegionalFormats Formats24 = pom::regionalFormatsFromPatterns("%d.%m.%Y", "%H:%M:%S");
const pom::RegionalFormats Formats12 =
    pom::regionalFormatsFromPatterns("%m/%d/%Y", "%I:%M:%S %p", "AM", "PM");

std::size_t lineCount(std::string_view bytes)
{
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
}

void checkPoints(pom::ChartModel& chart, std::size_t lines)
{
    const auto& points = chart.points();
    Require(points.size() <= lines, "at most one point a line");
    // Every line counts at most one midnight.
    const auto days = static_cast<double>(lines);
    for (const auto& p : points)
        Require(p.x >= 0 && p.x < days + 1, "X is a time of day plus the midnights passed");
    Require(std::is_sorted(points.begin(), points.end(),
                           [](const pom::ChartPoint& a, const pom::ChartPoint& b) { return a.x < b.x; }),
            "the store keeps its points in X order");
    // What the view asks of the store on a refresh.
    const auto [xMin, xMax] = chart.bottomRange();
    const auto shown = chart.decimated(xMin, xMax, 640);
    Require(shown.size() <= points.size(), "the screen copy is never larger than the store");
    (void)chart.yRange(xMin, xMax);
}

std::vector<pom::ChartPoint> replay(const std::string& path, std::string_view bytes,
                                    const pom::RegionalFormats& formats)
{
    pom::LogState log;
    pom::SampleState samples;
    samples.SampleCount = 7;
    pom::test::FakeControls controls;
    pom::test::FakeDialogs dialogs;
    pom::ChartModel chart;
    dialogs.nextOpen = path;
    try {
        pom::Otwrz1Click(log, samples, controls, chart, dialogs, formats);
    } catch (const pom::Error&) {
    }
    Require(log.LogFileName == path, "the replayed file becomes the current log");
    Require(!log.LogFile.isOpen(), "the file is closed after the replay");
    Require(samples.SampleCount == 0, "SampleCount is 0 after the replay");
    Require(!controls.enabled(pom::Ctl::OpenComm), "OpenComm is disabled once the file opened");
    checkPoints(chart, lineCount(bytes));
    return chart.points();
}

bool samePoints(const std::vector<pom::ChartPoint>& a, const std::vector<pom::ChartPoint>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const pom::ChartPoint& p, const pom::ChartPoint& q) { return p.x == q.x && p.y == q.y; });
}

// Split where the input's first byte says.
void readOnInTwo(const std::string& path, std::string_view bytes, const pom::RegionalFormats& formats,
                 const std::vector<pom::ChartPoint>& whole)
{
    const std::size_t split = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % (bytes.size() + 1);
    pom::fuzz::WriteBytes(path, bytes.substr(0, split));
    pom::LogState log;
    pom::SampleState samples;
    pom::test::FakeControls controls;
    pom::test::FakeDialogs dialogs;
    pom::ChartModel chart;
    dialogs.nextOpen = path;
    std::vector<pom::ChartPoint> points;
    try {
        std::optional<pom::LogReplay> replay = pom::Otwrz1Click(log, samples, controls, chart, dialogs, formats);
        points = chart.points();
        pom::fuzz::WriteBytes(path, bytes);  // the same file, grown
        Require(replay->readOn(samples, formats, [&points](const pom::ReplayedLine& line) {
            if (line.hasPoint)
                points.push_back(line.point);
        }), "a file that grew is read on");
    } catch (const pom::Error&) {
        if (points.empty())
            points = chart.points();
    }
    Require(samePoints(points, whole), "read on in two writes, the log draws what one replay draws");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pom::fuzz::EnterPrivateDirectory();
    const std::string path = pom::fuzz::PrivatePath("zapis.txt").string();
    const auto bytes = pom::fuzz::AsText(data, size);
    pom::fuzz::WriteBytes(path, bytes);
    for (const pom::RegionalFormats* formats : {&Formats24, &Formats12}) {
        const auto whole = replay(path, bytes, *formats);
        readOnInTwo(path, bytes, *formats, whole);
    }
    return 0;
}

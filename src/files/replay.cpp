#include "replay.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

namespace pom {

namespace {

// A line that adds a point holds at least a character, the TAB and 10 more.
constexpr std::uintmax_t ShortestPointLine = 12;
// Room for 16 million points (256 MiB) at most; past that they grow as they come.
constexpr std::uintmax_t MostPointsReserved = std::uintmax_t{1} << 24;

// Room for every point the file can hold, so that a month's log is not copied
// over and over while it is read. Room never used costs no memory pages. Only
// a hint: without it the points still find room as they come.
void reservePoints(std::vector<ChartPoint>& points, const std::string& name)
{
    try {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(name), ec);
        if (!ec)
            points.reserve(static_cast<std::size_t>(std::min(size / ShortestPointLine, MostPointsReserved)));
    } catch (const std::bad_alloc&) {
    }
}

// The end state of the per-line steps, in one go: one repaint for the whole file.
void finish(const ReplayReader& reader, std::vector<ChartPoint>& points, SampleState& samples,
            Controls& controls, Chart& chart)
{
    if (reader.pastHeader())
        chart.setBottomAutomatic(true);
    chart.addPoints(std::move(points));
    ShowReplayTitle(chart, controls, reader);
    samples.SampleCount = 0;
}

} // namespace

bool LogReplay::readOn(SampleState& samples, const RegionalFormats& formats,
                       const std::function<void(const ReplayedLine&)>& each)
{
    const bool same = m_tail.read([&](std::string_view line) {
        if (const auto read = m_reader.take(line, samples, formats))
            each(*read);
    });
    if (!same)
        m_reader = ReplayReader();
    return same;
}

void ShowReplayTitle(Chart& chart, Controls& controls, const ReplayReader& reader)
{
    if (reader.titled())
        chart.setTitle(ReplayTitlePrefix + reader.dateText() + "  " + controls.text(Ctl::Edit6));
}

std::optional<LogReplay> Otwrz1Click(LogState& log, SampleState& samples, Controls& controls, Chart& chart,
                                     Dialogs& dialogs, const RegionalFormats& formats)
{
    const auto chosen = dialogs.openFileName();
    if (!chosen)
        return std::nullopt;
    chart.clearPoints();
    // The chosen file becomes the current log only once it has opened: a name
    // that cannot be opened must not become the file that measuring appends to.
    // Its lines are then read whole, through the replay kept for reading on.
    log.LogFile.assign(*chosen);
    try {
        log.LogFile.reset();
        log.LogFile.close();
    } catch (...) {
        closeIgnoringError(log.LogFile);
        log.LogFile.assign(log.LogFileName);
        throw;
    }
    log.LogFileName = *chosen;
    controls.setText(Ctl::Form, WindowCaption(log.LogFileName));
    controls.setEnabled(Ctl::OpenComm, false);
    LogReplay replay(*chosen);
    std::vector<ChartPoint> points;
    reservePoints(points, *chosen);
    try {
        replay.readOn(samples, formats, [&points](const ReplayedLine& line) {
            if (line.hasPoint)
                points.push_back(line.point);
        });
    } catch (...) {
        finish(replay.reader(), points, samples, controls, chart);
        throw;
    }
    finish(replay.reader(), points, samples, controls, chart);
    return replay;
}

} // namespace pom

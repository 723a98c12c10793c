#pragma once
// "Otwórz": draws a saved measurement log on the chart, the times of day
// running on past midnight.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "chart.h"
#include "controls.h"
#include "dialogs.h"
#include "log_file.h"
#include "log_tail.h"
#include "regional.h"
#include "replay_reader.h"
#include "samples.h"

namespace pom {

inline const std::string ReplayTitlePrefix = "Wykres z dnia ";

// A replay kept after "Otwórz", so that the lines its file gains while another
// recorder writes it are read as the replay read the ones before them. Only
// whole lines are read: a last line still without its line end waits.
class LogReplay {
public:
    explicit LogReplay(std::string name) : m_tail(std::move(name), ReplayReader::LineLimit) {}

    const std::string& name() const { return m_tail.name(); }
    const ReplayReader& reader() const { return m_reader; }

    // Reads the whole lines the file gained since the last read and hands each
    // measurement line to each. False, with nothing read, when another file
    // has taken the name (or the file was cut shorter): the next call reads
    // the file found from its start, header and all. Raises as the replay
    // does: InOutError when the file cannot be opened or read, ConvertError
    // for a line whose time is not valid, after the lines before it.
    bool readOn(SampleState& samples, const RegionalFormats& formats,
                const std::function<void(const ReplayedLine&)>& each);

private:
    LogTail m_tail;
    ReplayReader m_reader;
};

// The first line of the title once a measurement line got through: the
// header's date and the text of Edit6.
void ShowReplayTitle(Chart& chart, Controls& controls, const ReplayReader& reader);

// The chosen file becomes the current log and its lines replace the points of
// the series. A file that cannot be opened raises with the series emptied and
// the caption and OpenComm untouched. A line whose time is not valid raises
// after the points before it have been added; SampleCount is reset in either
// case. Returns the replay for reading on, none when the dialog was cancelled.
std::optional<LogReplay> Otwrz1Click(LogState& log, SampleState& samples, Controls& controls, Chart& chart,
                                     Dialogs& dialogs, const RegionalFormats& formats);

} // namespace pom

#pragma once
// The replay's reading of a log, one line at a time and in order: the header's
// date, the skipped second line, then a point for each measurement line, the
// times of day running on past midnight. Kept between reads, so that lines a
// log gains later are read with the day count and date they belong to.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "chart.h"
#include "regional.h"
#include "samples.h"

namespace pom {

// A measurement line as the replay reads it.
struct ReplayedLine {
    ChartPoint point;        // X: the time of day plus the midnights passed
    bool hasPoint = false;   // the line reaches its sign and its value is a number: a point
    std::string valueText;   // the value field as it stands, code page 1250
};

class ReplayReader {
public:
    // A longer line is cut after this many characters.
    static constexpr std::size_t LineLimit = 105;

    // One line, without its line end. The first is the header, whose date is
    // kept; the second is skipped; each further one is a measurement line,
    // read into samples (Temperature) and returned. A time
    // that is not valid raises ConvertError.
    std::optional<ReplayedLine> take(std::string_view line, SampleState& samples,
                                     const RegionalFormats& formats);

    // A line after the header was taken, whether it read or not.
    bool pastHeader() const { return m_linesTaken > 2; }
    // A measurement line got through its time, so the title carries the date.
    bool titled() const { return m_titled; }
    const std::string& dateText() const { return m_dateText; }  // UTF-8

private:
    std::optional<ReplayedLine> measurement(std::string_view line, SampleState& samples,
                                            const RegionalFormats& formats);

    int m_linesTaken = 0;  // counted up to 3
    std::string m_dateText;
    bool m_titled = false;
    double m_previousX = 0;
    std::int32_t m_dayCount = 0;
};

} // namespace pom

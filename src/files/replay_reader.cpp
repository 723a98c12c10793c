#include "replay_reader.h"

#include <algorithm>
#include <cmath>

#include "convert.h"
#include "cp1250.h"
#include "errors.h"
#include "number_text.h"

namespace pom {

namespace {

constexpr std::size_t DateFrom = 30;   // the header's date: characters 30 to 39
constexpr std::size_t DateLength = 10;
constexpr std::size_t NoCountTab = 7;  // where the count's TAB is taken to be when there is none
constexpr std::size_t TimeLength = 8;
constexpr std::size_t SignOffset = 10;  // the sign is the 10th character after the TAB
constexpr std::size_t NumberLength = 6;

// Characters from..from+length-1 (1-based) of a line, fewer where it ends.
std::string_view chars(std::string_view line, std::size_t from, std::size_t length)
{
    return from > line.size() ? std::string_view() : line.substr(from - 1, length);
}

// The first TAB from character 2 on, however long the count: the recorder
// numbers its lines without a limit. Character 1 is never taken for it, so a
// count has at least one character. None for a line without such a TAB.
std::optional<std::size_t> countTab(std::string_view line)
{
    const std::size_t tab = line.find('\t', 1);
    if (tab == std::string_view::npos)
        return std::nullopt;
    return tab + 1;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The time field read as the text it stands for. Plain ASCII is that text
// already in UTF-8, so only a field with other bytes needs converting.
double timeOf(std::string_view field, const RegionalFormats& formats)
{
    return isAscii(field) ? strToTime(field, formats) : strToTime(cp1250ToUtf8(field), formats);
}

struct Value {
    double temperature = 0;
    bool drawn = false;
};

// The value field, its sign and number: the number read leniently for
// Temperature, and whether the field as a whole is a reading. The usual field,
// "+" or "-" before a number that begins with a digit or its point and was
// read whole, is judged from that one reading: reading sign and number
// together would take the same characters the same way. Anything else is
// judged by the strict rules.
Value valueOf(std::string_view valueText)
{
    const std::string_view sign = valueText.substr(0, 1);
    const std::string_view number = valueText.substr(sign.size());
    std::int32_t unreadAt = 0;  // a value that does not read is judged below, as a whole
    const double magnitude = valDouble(number, unreadAt);
    Value value{sign == "+" ? magnitude : -magnitude, false};
    const bool usual = (sign == "+" || sign == "-") && number.size() == NumberLength && unreadAt == 0 &&
                       (isDigit(number[0]) || number[0] == '.') && std::isfinite(magnitude);
    // A value that is not a number as a whole (a short or garbled reply, logged
    // as received) is read past but never drawn: it would be a made-up reading.
    value.drawn = usual || (!sign.empty() && FullReading(valueText).has_value());
    return value;
}

} // namespace

std::optional<ReplayedLine> ReplayReader::take(std::string_view line, SampleState& samples,
                                               const RegionalFormats& formats)
{
    if (m_linesTaken < 3)
        ++m_linesTaken;
    if (m_linesTaken == 1)
        m_dateText = cp1250ToUtf8(chars(line, DateFrom, DateLength));
    if (m_linesTaken < 3)
        return std::nullopt;
    return measurement(line, samples, formats);
}

std::optional<ReplayedLine> ReplayReader::measurement(std::string_view line, SampleState& samples,
                                                      const RegionalFormats& formats)
{
    const std::optional<std::size_t> tab = countTab(line);
    const std::size_t p = tab.value_or(NoCountTab);
    const std::string_view timeField = chars(line, p + 1, TimeLength);
    // A line with nothing after its count to end it is no measurement line,
    // whatever its characters happen to spell.
    if (!tab)
        throw ConvertError("'" + cp1250ToUtf8(timeField) + "' is not a valid time");
    const double t = timeOf(timeField, formats);
    // Strictly earlier than the line before: the clock went past midnight (or
    // was set back). Not tested before the first line.
    if (m_previousX > 0 && t + m_dayCount < m_previousX)
        ++m_dayCount;
    m_previousX = t + m_dayCount;
    m_titled = true;
    const std::string_view valueText = chars(line, p + SignOffset, NumberLength + 1);
    const Value value = valueOf(valueText);
    samples.Temperature = value.temperature;
    return ReplayedLine{{m_previousX, value.temperature}, value.drawn, std::string(valueText)};
}

} // namespace pom

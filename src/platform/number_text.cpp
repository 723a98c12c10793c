#include "number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "buffers.h"
#include "convert.h"

namespace pom {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal conversion used for readings, taken only when it used the
// whole text and gave a finite number.
std::optional<double> wholeDecimal(std::string_view text)
{
    std::int32_t errorPos = 0;
    const double value = valDouble(text, errorPos);
    if (errorPos != 0 || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Digits, then a point or a comma and digits, as an operator types a fraction.
bool isPlainDecimal(std::string_view text)
{
    const std::size_t mark = text.find_first_of(".,");
    if (mark == std::string_view::npos || mark == 0 || mark + 1 == text.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != mark && !isDigit(text[i]))
            return false;
    return true;
}

} // namespace

std::optional<double> ReadingNumber(std::string_view valueText)
{
    // Spaces, and the CR and LF that end a reply, around the number.
    constexpr std::string_view Blanks = " \r\n";
    const std::size_t first = valueText.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::size_t last = valueText.find_last_not_of(Blanks);
    return wholeDecimal(valueText.substr(first, last + 1 - first));
}

std::optional<double> FullReading(std::string_view valueText)
{
    return valueText.size() == ValueLength ? ReadingNumber(valueText) : std::nullopt;
}

std::optional<double> ThresholdNumber(const std::string& text)
{
    if (const auto whole = tryStrToInt(text))
        return *whole;
    std::string_view rest(text);
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    std::string number;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        number = rest.front();
        rest.remove_prefix(1);
    }
    if (!isPlainDecimal(rest))
        return std::nullopt;
    number += rest;
    number[number.find_first_of(".,")] = '.';
    return wholeDecimal(number);
}

} // namespace pom

#include "number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "convert.h"

namespace pom {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\r' || c == '\n';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal conversion used for readings, taken only when it used the
// whole text and gave a finite number.
std::optional<double> wholeDecimal(const std::string& text)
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
    const std::size_t first = valueText.find_first_not_of(" \r\n");
    if (first == std::string_view::npos)
        return std::nullopt;
    std::size_t end = valueText.size();
    while (isBlank(valueText[end - 1]))
        --end;
    return wholeDecimal(std::string(valueText.substr(first, end - first)));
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

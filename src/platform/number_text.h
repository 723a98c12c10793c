#pragma once
// Numbers the operator or the thermometer writes as text, read strictly:
// a text that is not a number gives no value rather than a made-up one.
#include <optional>
#include <string>
#include <string_view>

namespace pom {

// The number a reading's value text denotes when the whole text is one
// decimal number (sign, digits, an optional point and exponent), with
// spaces and the reply's line-end characters around it allowed. No value
// for anything else, "x?!zz" and "+23.5x" included.
std::optional<double> ReadingNumber(std::string_view valueText);

// A reading as the log holds it: the layout's whole value text (sign and six
// characters), wholly a number. A short reply logged as received ("+00")
// fills no layout and is no reading, whatever it spells.
std::optional<double> FullReading(std::string_view valueText);

// An alarm threshold: a whole number exactly as the integer conversion
// reads it ("25", " -5", "$16"), or a decimal number with a point or a
// comma ("22.5", "-0,5") after optional leading spaces. No value otherwise.
std::optional<double> ThresholdNumber(const std::string& text);

} // namespace pom

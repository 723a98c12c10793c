/*
 * Builds the bytes a simulated thermometer sends back. formatReading lays out a reading in the
 * chosen model's format, and replyFor drops, cuts, repeats or replaces that reply according to the
 * fault mode. modelNamed and modeNamed turn words from the command line or commands into enums by
 * scanning fixed tables, and give nullopt for unknown words.
 */
#include "sim_reply.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace pom::sim {

namespace {

// Sign and four integer digits leave room for no more.
constexpr double LargestReading = 9999.9;

std::string repeatedTo(const std::string& text, std::size_t size)
{
    // The text is repeated past the size and then cut, so the last copy may end partway through.
    std::string out;
    while (out.size() < size)
        out += text;
    out.resize(size);
    return out;
}

template <typename T, std::size_t N>
std::optional<T> named(const std::pair<std::string_view, T> (&names)[N], std::string_view name)
{
    // Matching is exact and case-sensitive, and the first match wins.
    for (const auto& [text, value] : names)
        if (text == name)
            return value;
    return std::nullopt;
}

} // namespace

std::optional<Model> modelNamed(std::string_view name)
{
    static constexpr std::pair<std::string_view, Model> names[] = {
        {"KVT-4xx", Model::Kvt4xx}, {"P-410", Model::P410}, {"P-400", Model::P400}};
    return named(names, name);
}

std::optional<Mode> modeNamed(std::string_view name)
{
    static constexpr std::pair<std::string_view, Mode> names[] = {
        {"normal", Mode::Normal}, {"silent", Mode::Silent}, {"garbage", Mode::Garbage},
        {"short", Mode::Short},   {"long", Mode::Long}};
    return named(names, name);
}

std::string formatReading(Model model, double value)
{
    // Clamping before scaling keeps tenths within ±99999, so every layout fits. For example, 23.5
    // gives 235 tenths: "+0023.5" for KVT-4xx and "+00235" for P-400. The sign follows the rounded
    // value, so -0.04 gives '+'.
    const long tenths = std::lround(std::clamp(value, -LargestReading, LargestReading) * 10.0);
    const char sign = tenths < 0 ? '-' : '+';
    const long magnitude = std::labs(tenths);
    char text[32];
    // P-400 has no point and prints all the tenths as five digits.
    if (model == Model::P400)
        std::snprintf(text, sizeof text, "%c%05ld\r", sign, magnitude);
    else
        std::snprintf(text, sizeof text, "%c%04ld.%ld\r", sign, magnitude / 10, magnitude % 10);
    // Appended rather than "1" + a temporary, which GCC's optimiser mistakes
    // for overlapping copies.
    return model == Model::P410 ? std::string("1").append(text) : std::string(text);
}

std::optional<std::string> replyFor(Mode mode, Model model, double value)
{
    switch (mode) {
    case Mode::Silent:
        // Nothing is sent at all.
        return std::nullopt;
    case Mode::Garbage:
        // No sign at 1 and no point at 6 or 7: not a reading in any layout.
        return std::string("xx?!zz\r");
    case Mode::Short:
        // A reply shorter than ShortReplySize comes back whole.
        return formatReading(model, value).substr(0, ShortReplySize);
    case Mode::Long:
        return repeatedTo(formatReading(model, value), LongReplySize);
    case Mode::Normal:
        break;
    }
    return formatReading(model, value);
}

} // namespace pom::sim

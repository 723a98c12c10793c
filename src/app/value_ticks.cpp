#include "value_ticks.h"

#include <algorithm>
#include <cmath>

namespace pom {

namespace {

constexpr double Margin = 0.05;     // of the span, above and below
constexpr int Fewest = 4;
constexpr int Most = 8;
constexpr double EdgeRoom = 1e-6; // of a step, beyond each end
constexpr double Slack = 1e-9;      // of a step: a multiple that rounding put just outside still counts

double multiplesBelow(double value, double step)
{
    return std::floor(value / step + Slack);
}

double multiplesAbove(double value, double step)
{
    return std::ceil(value / step - Slack);
}

double countOf(double low, double high, double step)
{
    return multiplesBelow(high, step) - multiplesAbove(low, step) + 1;
}

// The smallest of 1, 2 and 5 times a power of ten with at most Most labels
// in [low, high]. No step is more than 2.5 times the one before, so the one
// taken leaves more than 3 step widths of the range.
double chooseStep(double low, double high)
{
    const double power = std::pow(10.0, std::floor(std::log10((high - low) / Most)));
    for (double decade = std::max(power / 10, SmallestValueStep);; decade *= 10)
        for (const double factor : {1.0, 2.0, 5.0})
            if (countOf(low, high, factor * decade) <= Most)
                return factor * decade;
}

} // namespace

ValueScale valueScale(double low, double high)
{
    const double span = std::max(high - low, SmallestValueStep * (Fewest - 1));
    const double centre = low / 2 + high / 2;
    const double half = span / 2 * (1 + 2 * Margin);
    ValueScale scale{centre - half, centre + half, 0};
    scale.step = chooseStep(scale.low, scale.high);
    if (countOf(scale.low, scale.high, scale.step) < Fewest) {
        scale.low = std::floor(scale.low / scale.step) * scale.step;
        scale.high = std::ceil(scale.high / scale.step) * scale.step;
    }
    // The chart finds its labels by adding the step again and again: a label
    // at either end must not be lost to the rounding that adds up.
    scale.low -= scale.step * EdgeRoom;
    scale.high += scale.step * EdgeRoom;
    return scale;
}

} // namespace pom

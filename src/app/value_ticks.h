#pragma once
// Where the value axis puts its labels: on multiples of a round step, 1, 2 or
// 5 times a power of ten, 4 to 8 of them.
namespace pom {

struct ValueScale {
    double low = 0;
    double high = 0;
    double step = 0; // labels stand on its multiples
};

inline constexpr double SmallestValueStep = 0.1; // the values' own resolution

// The axis for values from low to high: their span, at least 3 steps of
// 0.1, with a margin of 5 % of it above and below; widened to the next
// multiples of the step where fewer than 4 labels would be left. low and high
// must be finite.
ValueScale valueScale(double low, double high);

} // namespace pom

#pragma once
// The interval rule shared by the interval fields' handlers and the cycle.
#include <cstdint>
#include <string>

#include "controls.h"

namespace pom {

struct CycleState;

constexpr std::int32_t MinutesFactor = 60000;
constexpr std::int32_t SecondsFactor = 1000;
constexpr std::int32_t IntervalAllowance = 2000;

// Empty or exactly "0" gives 0 without a conversion; otherwise the strict
// integer times factor in 32-bit signed arithmetic. Raises ConvertError.
std::int32_t IntervalFieldMs(const std::string& text, std::int32_t factor);
// Whether IntervalFieldMs takes the text without raising.
bool IntervalFieldConverts(const std::string& text);
// sum - 2000 when the sum is above 2000, else 0.
std::int32_t IntervalWaitFor(std::int32_t minutesMs, std::int32_t secondsMs);

// Stores IntervalMinutesMs or IntervalSecondsMs and recomputes IntervalWait.
// The interval fields' handlers on the UI thread and the cycle on the worker
// both keep these three current, so every read and write of them is atomic.
void StoreIntervalPart(CycleState& cycle, std::int32_t CycleState::*part, std::int32_t ms);
std::int32_t LoadInterval(CycleState& cycle, std::int32_t CycleState::*field);

// What a front end does when the minutes (Edit1) or seconds (Edit2) field
// takes text: the part is stored, or ConvertError raised with the interval
// left as it was. A settings file whose field raises here is refused.
void IntervalFieldChanged(CycleState& cycle, Ctl field, const std::string& text);

} // namespace pom

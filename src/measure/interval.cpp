/*
 * Turns the minutes and seconds fields' text into milliseconds and keeps both parts and the
 * derived wait in CycleState through atomic_ref. This lets the UI handlers and the worker store
 * them concurrently.
 */
#include "interval.h"

#include <atomic>

#include "convert.h"
#include "cycle_state.h"

namespace pom {

std::int32_t IntervalFieldMs(const std::string& text, std::int32_t factor)
{
    // Only these two texts skip conversion. For example, "00" still goes through strToInt.
    if (text.empty() || text == "0")
        return 0;
    // The product is formed in 64 bits and then wrapped. For example, "5" minutes gives 300000.
    return wrap32(std::int64_t{strToInt(text)} * factor);
}

bool IntervalFieldConverts(const std::string& text)
{
    return text.empty() || text == "0" || tryStrToInt(text).has_value();
}

std::int32_t IntervalWaitFor(std::int32_t minutesMs, std::int32_t secondsMs)
{
    const std::int32_t sum = wrap32(std::int64_t{minutesMs} + secondsMs);
    // For example, 300000 + 10000 = 310000 gives 308000, while a sum of 1500 gives 0.
    return sum > IntervalAllowance ? sum - IntervalAllowance : 0;
}

std::int32_t LoadInterval(CycleState& cycle, std::int32_t CycleState::*field)
{
    return std::atomic_ref<std::int32_t>(cycle.*field).load();
}

void StoreIntervalPart(CycleState& cycle, std::int32_t CycleState::*part, std::int32_t ms)
{
    std::atomic_ref<std::int32_t>(cycle.*part).store(ms);
    // Each access is atomic, but the three are not updated together. Each store recomputes the
    // wait from the latest loads.
    const std::int32_t wait = IntervalWaitFor(LoadInterval(cycle, &CycleState::IntervalMinutesMs),
                                              LoadInterval(cycle, &CycleState::IntervalSecondsMs));
    std::atomic_ref<std::int32_t>(cycle.IntervalWait).store(wait);
}

void IntervalFieldChanged(CycleState& cycle, Ctl field, const std::string& text)
{
    if (field == Ctl::Edit1)
        StoreIntervalPart(cycle, &CycleState::IntervalMinutesMs, IntervalFieldMs(text, MinutesFactor));
    else if (field == Ctl::Edit2)
        StoreIntervalPart(cycle, &CycleState::IntervalSecondsMs, IntervalFieldMs(text, SecondsFactor));
}

} // namespace pom

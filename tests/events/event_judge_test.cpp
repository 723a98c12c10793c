// The events judged from sequences of cycles, one table row each. A step is
// a reading ("26.1"), a reading that is no number ("x?"), a cycle without a
// reply ("-"), or a change of the alarm fields ("off", "on", "hi=30",
// "hi=abc", "lo=...").
#include <gtest/gtest.h>

#include <sstream>

#include "event_judge.h"
#include "number_text.h"

namespace pom {
namespace {

struct Case {
    const char* name;
    JudgeSettings settings;
    const char* steps;
    const char* expected;  // "event@value" separated by spaces
};

// Replays the steps against one judge. The alarm fields start as upper 25, lower 10 and switched
// on, and a field change only alters what is passed with the next reading. Each reading or missed
// reply appends the events it returns as event@value.
std::string run(const Case& c)
{
    EventJudge judge(c.settings);
    std::string upper = "25", lower = "10";
    bool on = true;
    std::istringstream steps(c.steps);
    std::string step, seen;
    auto note = [&](const std::vector<Event>& events) {
        for (const Event& e : events)
            seen += (seen.empty() ? "" : " ") + std::string(eventName(e.kind)) + "@" + e.value;
    };
    while (steps >> step) {
        if (step == "-")
            note(judge.noReply());
        else if (step == "off" || step == "on")
            on = step == "on";
        else if (step.rfind("hi=", 0) == 0)
            upper = step.substr(3);
        else if (step.rfind("lo=", 0) == 0)
            lower = step.substr(3);
        else
            note(judge.reading({ReadingNumber(step), step, on, ThresholdNumber(upper), ThresholdNumber(lower)}));
    }
    return seen;
}

// The first field is the readings in a row needed out of band, the second the hysteresis, the
// third the silence count. N1H0 alarms at one reading with no hysteresis, and N3H02 needs three in
// a row and 0.2 back inside.
const JudgeSettings N1H0{1, 0.0, 2};
const JudgeSettings N3H02{3, 0.2, 2};

const Case Cases[] = {
    {"hovering without hysteresis flaps", N1H0, "24.9 25.0 24.9 25.0 24.9",
     "alarm-high@25.0 alarm-end@24.9 alarm-high@25.0 alarm-end@24.9"},
    {"hovering with hysteresis is one excursion", {1, 0.2, 2}, "24.9 25.0 24.9 25.1 24.85 24.8 24.9",
     "alarm-high@25.0 alarm-end@24.8"},
    {"N in a row", N3H02, "25 26 27 24 10 10 10",
     "alarm-high@27 alarm-end@24 alarm-low@10"},
    {"N in a row broken by one reading inside", N3H02, "25 26 24.9 25 26 24 25 25.5 25.2",
     "alarm-high@25.2"},
    {"low alarm and its end by the hysteresis", N3H02, "10 9 8 10.1 10.2",
     "alarm-low@8 alarm-end@10.2"},
    {"silence then readings", N3H02, "20 - - - - 20.5", "silent@ readings-back@20.5"},
    {"one silent cycle is no silence", N3H02, "20 - 20.5 - 21", ""},
    {"silence after M cycles", {3, 0.2, 3}, "20 - - - 21", "silent@ readings-back@21"},
    {"silence does not break a run", N3H02, "26 26 - - 26", "silent@ readings-back@26 alarm-high@26"},
    {"threshold raised during an excursion ends it", N3H02, "26 26 26 hi=30 26", "alarm-high@26 alarm-end@26"},
    {"threshold lowered during an excursion keeps it", N3H02, "26 26 26 hi=20 24 26", "alarm-high@26"},
    {"alarm switched off during an excursion ends it", N3H02, "26 26 26 off 26 26 on 26 26",
     "alarm-high@26 alarm-end@26"},
    {"switched off, it ends only at a reading that is a number", N3H02, "26 26 26 off x? 26",
     "alarm-high@26 alarm-end@26"},
    {"alarm off: nothing", N3H02, "off 30 30 30 5 5 5", ""},
    {"readings that are no number neither start nor end", N1H0, "x? 26 x? x? 24 x?",
     "alarm-high@26 alarm-end@24"},
    {"no number does not break a run", N3H02, "26 x? 26 26", "alarm-high@26"},
    {"a threshold that does not convert keeps its last value", N1H0, "26 hi=abc 24 27",
     "alarm-high@26 alarm-end@24 alarm-high@27"},
    {"no threshold ever: nothing judged", N1H0, "hi=abc lo=abc 99 -99", ""},
    {"no lower threshold: only the upper judged", N1H0, "lo=abc -50 30", "alarm-high@30"},
    {"a jump from high to low is two excursions", N1H0, "30 5", "alarm-high@30 alarm-end@5 alarm-low@5"},
    {"comma thresholds as the field reads them", N1H0, "hi=22,5 22.5 22.4", "alarm-high@22.5 alarm-end@22.4"},
};

TEST(EventJudge, SequencesGiveTheirEvents)
{
    for (const Case& c : Cases)
        EXPECT_EQ(run(c), c.expected) << c.name;
}

// observe takes the wall time and the steady milliseconds, and compares how far each moved since
// the previous call. It reports the difference in seconds only when it exceeds 2 s.
TEST(ClockStepWatch, StepsBeyondTwoSecondsBetweenTwoCycles)
{
    ClockStepWatch watch;
    const DateTime start = 46367.5;
    const double secondMs = 1.0 / 86400.0;
    // The first observation only sets the base.
    EXPECT_FALSE(watch.observe(start, 0));
    // Both moved 10 s, then the wall 1.9 s more than the steady clock: no step.
    EXPECT_FALSE(watch.observe(start + 10 * secondMs, 10000));
    EXPECT_FALSE(watch.observe(start + 21.9 * secondMs, 20000));
    // Summer time: the wall an hour ahead.
    const auto forward = watch.observe(start + (3600 + 31.9) * secondMs, 30000);
    ASSERT_TRUE(forward);
    EXPECT_NEAR(*forward, 3600.0, 0.01);
    EXPECT_EQ(stepText(*forward), "+3600.0");
    // Measured from the previous call, not from the start: the wall goes back 3597 s while the
    // steady clock moves 3 s, giving -3600.
    const auto back = watch.observe(start + 34.9 * secondMs, 33000);
    ASSERT_TRUE(back);
    EXPECT_NEAR(*back, -3600.0, 0.01);
    watch.reset();
    // After reset, the next call again only sets the base, however far the steady clock has moved.
    EXPECT_FALSE(watch.observe(start, 99999));
}

} // namespace
} // namespace pom

/*
 * Checks EvaluateAlarm. When CheckBox3 is on, it compares a temperature with the upper threshold
 * in Edit4 and the lower one in Edit5, and shows the result in Edit3's colours and in whether
 * Label6 is visible. A FieldMemory holds the last valid value of each field, so a later typo keeps
 * the alarm working on the old threshold. The cases show the upper threshold is tested first: once
 * it fires, the lower field is not read at all. With no valid threshold to use, the display is
 * left as it was.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "alarm.h"
#include "fakes.h"

namespace pom {
namespace {

// Where a display state is expected to stay as it was.
constexpr Colour Before = 0x123456;

struct AlarmCase {
    const char* name;
    bool on;
    const char* upper;
    const char* lower;
    // A remembered upper threshold, as an earlier valid read would have left it.
    std::optional<std::int32_t> lastUpper;
    double temperature;
    Colour background;
    Colour font;
    bool label;
    bool lowerKept; // the lower field was read, and was valid
};

// Reaching a threshold counts, so 25.0 against 25 is red and 22.0 against 22 is blue. In the
// inverted band, 20 above and 25 below, the upper test wins at 22. Where a field never held a
// valid number, the colours keep Before and the label stays visible.
const AlarmCase Cases[] = {
    {"upper reached", true, "25", "22", {}, 25.0, colours::Red, colours::White, true, false},
    {"just below upper", true, "25", "22", {}, 24.9, colours::Silver, colours::WindowText, false, true},
    {"lower reached", true, "25", "22", {}, 22.0, colours::Blue, colours::White, true, true},
    {"just above lower", true, "25", "22", {}, 22.1, colours::Silver, colours::WindowText, false, true},
    {"inverted band", true, "20", "25", {}, 22.0, colours::Red, colours::White, true, false},
    {"negative lower", true, "5", "-5", {}, -5.0, colours::Blue, colours::White, true, true},
    {"alarm off", false, "25", "22", {}, 99.0, colours::Silver, colours::WindowText, false, false},
    {"alarm off, letters", false, "abc", "22", {}, 99.0, colours::Silver, colours::WindowText, false, false},
    {"upper never valid", true, "abc", "22", {}, 99.0, Before, Before, true, false},
    {"upper keeps last", true, "2x5", "22", 25, 25.0, colours::Red, colours::White, true, false},
    {"lower never valid", true, "25", "", {}, 10.0, Before, Before, true, false},
    {"upper fires, bad lower", true, "25", "abc", {}, 30.0, colours::Red, colours::White, true, false},
};

TEST(AlarmTest, DisplayStates)
{
    for (const AlarmCase& c : Cases) {
        SCOPED_TRACE(c.name);
        test::FakeControls controls;
        controls.setChecked(Ctl::CheckBox3, c.on);
        controls.setText(Ctl::Edit4, c.upper);
        controls.setText(Ctl::Edit5, c.lower);
        controls.setColours(Ctl::Edit3, Before, Before);
        // Starting visible lets the cases that expect it visible show it was not hidden.
        controls.setVisible(Ctl::Label6, true);
        FieldMemory memory;
        memory.Edit4 = c.lastUpper;

        // Text that is not a number must not throw.
        EXPECT_NO_THROW(EvaluateAlarm(controls, c.temperature, memory));

        EXPECT_EQ(controls.background(Ctl::Edit3), c.background);
        EXPECT_EQ(controls.font(Ctl::Edit3), c.font);
        EXPECT_EQ(controls.visible(Ctl::Label6), c.label);
        EXPECT_EQ(memory.Edit5.has_value(), c.lowerKept);
        if (!c.on) {
            EXPECT_FALSE(memory.Edit4); // neither field is read while the alarm is off
        }
    }
}

TEST(AlarmTest, AValidThresholdIsRememberedForLaterTypos)
{
    test::FakeControls controls;
    controls.setChecked(Ctl::CheckBox3, true);
    controls.setText(Ctl::Edit4, "25");
    controls.setText(Ctl::Edit5, "22");
    FieldMemory memory;
    EvaluateAlarm(controls, 23.0, memory);
    // "2 2" is not a number, so the remembered 22 is used, and 21 reaches it.
    controls.setText(Ctl::Edit5, "2 2");
    EvaluateAlarm(controls, 21.0, memory);
    EXPECT_EQ(controls.background(Ctl::Edit3), colours::Blue);
    EXPECT_EQ(memory.Edit5, 22);
}

// The band of a threshold with a fraction holds to the tenth the thermometer gives.
TEST(AlarmTest, ThresholdsWithAFraction)
{
    // Either a dot or a comma marks the fraction. 22.4 stays under 22.5, and 21.4 stays over 21.3.
    const struct {
        const char* upper;
        const char* lower;
        double temperature;
        Colour background;
    } cases[] = {
        {"22.5", "21,3", 22.5, colours::Red},
        {"22,5", "21.3", 22.4, colours::Silver},
        {"22.5", "21,3", 21.4, colours::Silver},
        {"22.5", "21,3", 21.3, colours::Blue},
        {"-0,5", "-1.5", -0.5, colours::Red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.upper) + " " + c.lower + " " + std::to_string(c.temperature));
        test::FakeControls controls;
        controls.setChecked(Ctl::CheckBox3, true);
        controls.setText(Ctl::Edit4, c.upper);
        controls.setText(Ctl::Edit5, c.lower);
        FieldMemory memory;
        EvaluateAlarm(controls, c.temperature, memory);
        EXPECT_EQ(controls.background(Ctl::Edit3), c.background);
        // The label shows exactly when an alarm colour is set.
        EXPECT_EQ(controls.visible(Ctl::Label6), c.background != colours::Silver);
        // A typo after it keeps the threshold with its fraction.
        controls.setText(Ctl::Edit4, std::string(c.upper) + "x");
        controls.setText(Ctl::Edit5, std::string(c.lower) + "x");
        // Resetting the colours makes the second evaluation prove that it wrote them again.
        controls.setColours(Ctl::Edit3, Before, Before);
        EvaluateAlarm(controls, c.temperature, memory);
        EXPECT_EQ(controls.background(Ctl::Edit3), c.background);
    }
}

} // namespace
} // namespace pom

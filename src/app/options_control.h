#pragma once
// The chart options and the interval fields: they act at once.
#include <functional>

#include "chart.h"
#include "controls.h"
#include "recorder_state.h"

namespace pom {

struct OptionsEnv {
    RecorderState& state;
    Controls& controls;
    Chart& chart;
    // The interval changed: a wait in progress follows it.
    std::function<void()> intervalChanged;
};

class OptionsControl {
public:
    explicit OptionsControl(OptionsEnv env) : m_env(std::move(env)) {}

    void CheckBox1Click();
    void ColorBox1Change();
    void CheckBox2Click();
    // A text that does not convert raises before anything is assigned, so
    // the interval keeps its values.
    void Edit1Change();
    void Edit2Change();

private:
    OptionsEnv m_env;
};

} // namespace pom

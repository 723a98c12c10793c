#pragma once
// What the window shows of a run, and the one function that shows it: the
// main button's caption and tip and the "Plik" menu. A press still acts on
// the caption, as the window's design has it; nothing reads a caption back
// to learn where the run stands.
#include <optional>
#include <string>

#include "controls.h"
#include "discovery.h"
#include "recording_session.h"

namespace pom {

struct RunView {
    // The session's state as the last press or change left it.
    SessionState session = SessionState::Idle;
    // The thermometer discovery found; its port stays open until exit.
    std::optional<FoundDevice> device;
    // A recording was started in this window: no replay from now on.
    bool recorded = false;
};

// The caption for a view: what the next press will do.
std::string RunCaption(const RunView& view);

// Draws now, touching only what differs from before, so a caption the
// program did not set is left as it is until the run moves on.
void PresentRun(Controls& controls, const RunView& now, const RunView& before);

} // namespace pom

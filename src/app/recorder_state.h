#pragma once
// The one program-wide state record. Each library owns the slice it works
// on; the record is their union, so every field is reached by its own name.
#include "cycle.h"
#include "settings_state.h"

namespace pom {

struct RecorderState : RecordingState, SettingsState {};

} // namespace pom

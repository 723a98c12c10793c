#pragma once
// The one program-wide state record. Each library owns the slice it works
// on; the record is their union, so every field is reached by its own name.
#include "channel.h"
#include "cycle_state.h"
#include "log_file.h"
#include "samples.h"
#include "settings_state.h"

namespace pom {

struct RecorderState : ChannelState, LogState, SettingsState, SampleState, CycleState {};

} // namespace pom

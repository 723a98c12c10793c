#pragma once
// The settings file "config.kvt": thresholds, alarm switch, chart options, line
// colour and interval, ten lines of code page 1250 text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "controls.h"
#include "settings_state.h"

namespace pom {

// How much of a line the reader keeps.
constexpr std::size_t SettingsFieldLimit = 32;

inline const std::string SettingsHeader =
    "TORNI - Jednokanalowy pomiarownik temperatury. Plik konfiguracyjny";

// "Zapis ustawień": writes the ten lines from the controls as they are at the
// moment each line is written, into a new file forced to disk and then
// renamed over "config.kvt", so a save is whole or not made at all. A failure
// raises the platform's I/O error and leaves the old file as it was. A name
// that holds no regular file (a device, a directory) is written directly.
void Button1Click(SettingsState& s, Controls& controls);

// Start-up: fills the option controls from "config.kvt" in the file's order,
// which fires the window's change handlers as the values differ. intervalWait
// is the recorder's field, which those handlers also update. Errors, the
// handlers' own included, propagate; the file is closed in every case.
void LoadSettings(Controls& controls, std::int32_t& intervalWait);

// A folder without "config.kvt" gets the design-time settings, the same ten
// lines the desktop launcher writes: thresholds 25 and 22, alarm off, "auto",
// "blank", red, a 100-minute window, interval 0 and 0. Raises the platform's
// I/O error.
void WriteDesignSettings();

} // namespace pom

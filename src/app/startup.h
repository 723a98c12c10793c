#pragma once
// The program's start: create the window (FormCreate runs), load the
// settings, show the window and run the event loop.
#include <cstdint>
#include <exception>
#include <string>

#include "form.h"
#include "start_error.h"

namespace pom {

// The settings file is read into the option controls here, before the window is first shown.
void LoadSettingsStep(TForm1& form);

using StartupStep = void (*)(TForm1& form);

struct StartupOptions {
    std::string executablePath;  // argv[0]
    StartupStep loadSettings = &LoadSettingsStep;
};

// The process's exit code: the event loop's, or 1 when an error escaped
// before it ran; the window is then never shown. A working folder where
// another recorder runs is left as it is: the error box says so, and the
// code is 1. A folder that cannot hold the lock file (one that cannot be
// written) is no obstacle: no recorder can write there either.
int runApplication(const FormServices& services, const StartupOptions& options);

// Where a function lies in the module that holds it: its address less the module's base.
std::uint32_t codeLocation(StartupStep step);

} // namespace pom

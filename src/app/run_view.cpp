/*
 * Derives the main button's caption and tip and the enabled state of "Plik" and Otwrz1 from a
 * RunView; PresentRun sets a control only when its derived value differs from the previous view's.
 */
#include "run_view.h"

namespace pom {

namespace {

// The file commands wait while a line may be going down.
bool fileMenuOpen(SessionState state)
{
    // Only Measuring and Pausing close the menu; Paused, HoldingLine and the other states leave it
    // open.
    return state != SessionState::Measuring && state != SessionState::Pausing;
}

std::string deviceName(const RunView& view)
{
    return view.device ? view.device->name() : std::string();
}

} // namespace

std::string RunCaption(const RunView& view)
{
    // Idle offers connect, or measure once a device is found; Measuring and Ended offer hold; the
    // paused and failed states fall through to resume.
    switch (view.session) {
    case SessionState::Idle:
        return view.device ? "&Mierz" : "&Połącz";
    case SessionState::Measuring:
    case SessionState::Ended:
        return "&Wstrzymaj";
    case SessionState::Pausing:
    case SessionState::Paused:
    case SessionState::HoldingLine:
    case SessionState::Failed:
        break;
    }
    return "&Wznów";
}

void PresentRun(Controls& controls, const RunView& now, const RunView& before)
{
    if (RunCaption(now) != RunCaption(before))
        controls.setText(Ctl::OpenComm, RunCaption(now));
    if (deviceName(now) != deviceName(before))
        controls.setToolTip(Ctl::OpenComm, deviceName(now));
    if (fileMenuOpen(now.session) != fileMenuOpen(before.session))
        controls.setEnabled(Ctl::Plik1, fileMenuOpen(now.session));
    if (now.recorded != before.recorded)
        controls.setEnabled(Ctl::Otwrz1, !now.recorded);
}

} // namespace pom

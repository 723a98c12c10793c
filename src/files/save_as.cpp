#include "save_as.h"

#include <filesystem>
#include <system_error>

#include "errors.h"

namespace pom {

namespace {

bool isMissing(const std::string& name)
{
    TextFile file;
    file.assign(name);
    try {
        file.reset();
    } catch (const InOutError& error) {
        return error.code() == io::FileNotFound;
    }
    return false;
}

// Switching only after a good copy: never record into a file that may not exist.
void switchByCopy(LogState& log, const std::string& chosen, Clock& clock, const RegionalFormats& formats)
{
    try {
        copyFileOverwrite(log.LogFileName, chosen);
        log.LogFileName = chosen;
        log.LogFile.assign(log.LogFileName);
    } catch (const InOutError& error) {
        if (error.code() != io::FileNotFound || !isMissing(log.LogFileName))
            throw;
        StartLogAs(log, chosen, clock.now(), formats);
    }
}

} // namespace

bool SaveLogAs(LogState& log, Dialogs& dialogs, Controls& controls, Clock& clock,
               const RegionalFormats& formats)
{
    const auto chosen = dialogs.saveFileName();
    if (!chosen)
        return false;
    // An earlier run's recording is not this run's log: it stays where it
    // is, untouched, and this run's log starts afresh in the chosen file.
    if (log.HoldsEarlierRecording) {
        // Starting afresh in the earlier recording itself would cut it.
        std::error_code ec;
        if (std::filesystem::equivalent(*chosen, log.LogFileName, ec))
            RequireLogOfThisRun(log);
        StartLogAs(log, *chosen, clock.now(), formats);
    } else
        switchByCopy(log, *chosen, clock, formats);
    controls.setText(Ctl::Form, WindowCaption(log.LogFileName));
    return true;
}

} // namespace pom

#include "save_as.h"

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

} // namespace

bool SaveLogAs(LogState& log, Dialogs& dialogs, Controls& controls, Clock& clock,
               const RegionalFormats& formats)
{
    const auto chosen = dialogs.saveFileName();
    if (!chosen)
        return false;
    // Switching only after a good copy: never record into a file that may not exist.
    try {
        copyFileOverwrite(log.LogFileName, *chosen);
        log.LogFileName = *chosen;
        log.LogFile.assign(log.LogFileName);
    } catch (const InOutError& error) {
        if (error.code() != io::FileNotFound || !isMissing(log.LogFileName))
            throw;
        StartLogAs(log, *chosen, clock.now(), formats);
    }
    controls.setText(Ctl::Form, WindowCaption(log.LogFileName));
    return true;
}

} // namespace pom

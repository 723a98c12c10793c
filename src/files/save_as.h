#pragma once
// "Zapisuj jako": copy the current log to a file the operator picks and go
// on recording there.
#include "controls.h"
#include "datetime.h"
#include "dialogs.h"
#include "log_file.h"
#include "regional.h"

namespace pom {

// False when the operator cancelled, and nothing changed. A failed copy
// raises InOutError and also leaves the current log and the caption as they
// were. A current log that has gone leaves nothing to copy: the chosen file
// becomes the log, started as discovery starts one, header dated now; so
// does one that holds an earlier run's recording, which is not copied.
bool SaveLogAs(LogState& log, Dialogs& dialogs, Controls& controls, Clock& clock,
               const RegionalFormats& formats);

} // namespace pom

// pomiarownik-rec: the recorder without a window, for a service or a shell.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "errors.h"
#include "events.h"
#include "folder_lock.h"
#include "options.h"
#include "recorder.h"
#include "report.h"
#include "serial_port.h"

using namespace pom::rec;

int main(int argc, char** argv)
{
    pom::SystemClock clock;
    Report report(clock);
    RecOptions options;
    try {
        options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        report.say(error.what());
        return UsageOrSettings;
    }
    if (options.help || options.version) {
        std::fputs(options.help ? usageText().c_str() : "pomiarownik-rec " POM_VERSION "\n", stdout);
        return 0;
    }
    if (const auto problem = folderProblem(options.dir)) {
        report.say(*problem);
        return UsageOrSettings;
    }
    try {
        // Before any thread: the signals stay blocked in all of them.
        Events events;
        if (::chdir(options.dir.c_str()) != 0)
            pom::raiseIoErrorFromErrno(errno);
        // Held to the end of the process, taken before anything in the
        // folder is kept, emptied or opened: one recorder per folder.
        pom::FolderLock lock;
        if (!lock.take() && lock.busy()) {
            report.say(pom::FolderBusyMessage);
            return UsageOrSettings;
        }
        const auto port = pom::makeSystemSerialPort();
        Recorder recorder(RecServices{*port, clock, pom::regionalFormatsFromEnvironment(), report, events},
                          options);
        return recorder.run();
    } catch (const std::exception& error) {
        report.say(std::string("Błąd: ") + pom::withFullStop(error.what()));
        return NoThermometer;
    }
}

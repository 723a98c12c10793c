#include "command_process.h"

namespace pom::command_process {

// Commands are a POSIX shell's: on Windows each event reports that instead.
long long start(const std::string&, const std::string&, const CommandJob&, std::string& error)
{
    error = "polecenia nie są obsługiwane w systemie Windows";
    return -1;
}

bool shellEnded(long long, std::string&)
{
    return true;
}

bool groupAlive(long long)
{
    return false;
}

void endGroup(long long, bool) {}

} // namespace pom::command_process

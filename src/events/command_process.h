#pragma once
// The system's side of CommandRunner.
#include <string>

#include "command_runner.h"

namespace pom::command_process {

// The shell's process id, which is also its process group's; -1 with error set.
long long start(const std::string& command, const std::string& folder, const CommandJob& job,
                std::string& error);
// True once the shell has ended; failure then says how, empty for status 0.
bool shellEnded(long long pid, std::string& failure);
// Anything the command started still runs in its group.
bool groupAlive(long long pid);
// Ends the whole group, and reaps the shell if it was still there.
void endGroup(long long pid, bool shellEnded);

} // namespace pom::command_process

#pragma once
// pomiarownik.conf: the settings for events, beside config.kvt in the
// working folder. "key = value" per line; a line starting with # is a
// comment. A missing file, an unknown key or a bad value leaves the default.
#include <string>
#include <vector>

#include "event_judge.h"

namespace pom {

inline const std::string EventConfName = "pomiarownik.conf";

struct EventConf {
    JudgeSettings judge;
    bool notify = true;
    bool sound = true;
    std::string command;  // run through /bin/sh -c; empty: none
};

struct EventConfRead {
    EventConf conf;
    // One Polish line per fault, naming its line number.
    std::vector<std::string> problems;
};

EventConfRead parseEventConf(const std::string& text);
// The file at path; a missing one gives every default and no problem.
EventConfRead readEventConf(const std::string& path);

} // namespace pom

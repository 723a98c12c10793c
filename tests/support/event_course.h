#pragma once
// One course of readings hovering at the upper threshold 25, and what both
// front ends must record and run for it with the settings below: the window
// and pomiarownik-rec are held to the same lines.
#include <string>
#include <vector>

namespace pom::test {

inline const std::vector<std::string> HoveringValues{"25.0", "25.1", "24.9", "25.0", "24.7", "24.5"};

// pomiarownik.conf: two in a row, back by 0,2; each event's command writes
// its name, value, thresholds and model to ran.txt.
inline const std::string HoveringConf =
    "# two in a row, back by 0,2\nreadings = 2\nhysteresis = 0,2\nnotify = no\nsound = no\n"
    "command = printf '%s|%s|%s|%s|%s\\n' \"$POMIAROWNIK_EVENT\" \"$POMIAROWNIK_VALUE\" "
    "\"$POMIAROWNIK_HIGH\" \"$POMIAROWNIK_LOW\" \"$POMIAROWNIK_MODEL\" >> ran.txt\n";

// Event TAB value of each zdarzenia.txt line, and ran.txt, once stopped.
inline const std::vector<std::string> HoveringEvents{"start\t", "alarm-high\t+0025.1", "alarm-end\t+0024.7",
                                                     "stop\t"};
inline const std::string HoveringRan = "start||25|22|KVT-4xx\nalarm-high|+0025.1|25|22|KVT-4xx\n"
                                       "alarm-end|+0024.7|25|22|KVT-4xx\nstop||25|22|KVT-4xx\n";

} // namespace pom::test

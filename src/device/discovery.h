#pragma once
// Finding the thermometer: try ports 1..255, 0, 1..255 and keep the first
// whose reply has the shape of a reading.
#include <functional>
#include <optional>
#include <string>

#include "channel.h"
#include "collaborators.h"
#include "controls.h"
#include "datetime.h"
#include "dialogs.h"
#include "log_file.h"
#include "regional.h"

namespace pom {

constexpr int DiscoveryAttempts = 511;
constexpr int PreSendWaitMs = 85;
constexpr int DiscoveryReplyWaitMs = 1000;

// The thermometer that answered: its model's name and the port it is on.
struct FoundDevice {
    std::string model;
    int portNumber = 0;
    // As the operator reads it: "KVT-4xx na COM7".
    std::string name() const { return model + " na COM" + std::to_string(portNumber); }
};

// What discovery works on: the channel it opens and the log it heads.
struct DiscoveryState : ChannelState, LogState {};

struct DiscoveryEnv {
    DiscoveryState& state;
    Collaborators with;
    Dialogs& dialogs;  // the outcome's box, and the busy look around it
    std::function<void()> freezeTimeAxis;
    std::function<void(int portNumber)> onAttempt = {};  // optional progress
    // A port number from 0 to 255 is the one port tried, once; -1 scans.
    int onlyPort = -1;
    // Told the moment a thermometer answered, before the header is written:
    // the port stays open even when the header then fails and throws.
    std::function<void(const FoundDevice&)> onFound = {};
};

// Runs the scan (or tries onlyPort), tells the operator the outcome and, on success, sets the
// caption "&Mierz", names the model and its port in the button's tip
// ("KVT-4xx na COM7") and writes the log header into the default log.
// Returns the thermometer found, or nothing.
std::optional<FoundDevice> DiscoverDevice(DiscoveryEnv& env);

} // namespace pom

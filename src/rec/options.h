#pragma once
// The command line of pomiarownik-rec.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pom::rec {

struct RecOptions {
    std::string dir = ".";
    int port = -1;  // -1: scan as the window's discovery does
    bool quiet = false;
    bool help = false;
    bool version = false;
};

// A bad command line: what() is the one-line message, naming the option.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raises UsageError for an unknown option, a missing or bad value, or an
// option given twice.
RecOptions parseOptions(const std::vector<std::string>& args);

// Why the folder cannot be worked in (missing, not a folder, not writable),
// or nothing. Leaves nothing behind in it.
std::optional<std::string> folderProblem(const std::string& dir);

std::string usageText();

} // namespace pom::rec

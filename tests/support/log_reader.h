#pragma once
// The one reader of a measurement log as found on disk, for every test.
#include <string>
#include <vector>

namespace pom::test {

struct LogContents {
    // Every line of the file without its LF; a CR before it stays, so a test
    // sees the line end as written. A last line without LF is kept as is.
    std::vector<std::string> lines;
    bool headed = false;  // the header line and the empty line come first
    std::vector<int> counts;
    std::vector<std::string> values;
    // The first thing that is not a whole, well-formed measurement line
    // ending in CR LF; empty when there is none.
    std::string fault;
};

LogContents readLog(const std::string& path);
// Empty when the counts run first, first + 1, ... without gap or repeat;
// otherwise where they do not.
std::string countsProblem(const LogContents& log, int first);

} // namespace pom::test

#pragma once
// Stored readings as a CSV file for a spreadsheet, in one of two kinds:
// RFC 4180 with ISO 8601 times and their UTC offset, or the kind a
// decimal-comma spreadsheet opens on a double-click (semicolons, decimal
// commas, a byte-order mark). Every line ends CR LF.
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "chart.h"
#include "datetime.h"

namespace pom {

enum class CsvKind {
    Iso,         // "CSV (*.csv)"
    Spreadsheet, // "CSV dla arkusza z przecinkiem (*.csv)"
};

// The local moment of a stored x; nothing when it has no calendar date.
using MomentOf = std::function<std::optional<DateTime>(double x)>;

// A value as a plain decimal with the given mark: the fewest decimals that
// read back as the same double, at least one ("21.5", "-3.5", "22.0"), no
// exponent, no plus sign, no leading zeros; "-0" reads "0.0".
std::string plainDecimal(double value, char decimalMark = '.');

// The whole file's bytes for the points in their order. Points whose value
// is no finite number are left out. Raises Error when a moment has no date.
std::string csvText(std::span<const ChartPoint> points, const MomentOf& moment, CsvKind kind);

// Writes csvText to a temporary name beside fileName and renames it over
// fileName, so a failure (raised as Error with the platform's text) leaves
// an existing file whole and no temporary file behind.
void SaveCsv(const std::string& fileName, std::span<const ChartPoint> points, const MomentOf& moment,
             CsvKind kind);

} // namespace pom

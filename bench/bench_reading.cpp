// Reading a month of recording (1.3 million readings, one every 2 s): the
// statistics of the whole range, and the CSV export of it in both kinds,
// written to a file. The figures are the best of a few rounds.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "chart_calendar.h"
#include "csv_export.h"
#include "range_stats.h"

namespace {

constexpr std::size_t MonthOfReadings = 30 * 86400 / 2;
constexpr double TwoSeconds = 2.0 / 86400.0;
constexpr pom::DateTime Start = 46327.0; // 2026-11-01 00:00
constexpr int Rounds = 5;

std::vector<pom::ChartPoint> month()
{
    std::vector<pom::ChartPoint> points;
    points.reserve(MonthOfReadings);
    for (std::size_t i = 0; i < MonthOfReadings; ++i) {
        // A pause of an hour every day, and tenths as the thermometer gives them.
        const double pause = static_cast<double>(i / 43200) / 24.0;
        const double value = std::round(230.0 + 40.0 * std::sin(static_cast<double>(i) / 900.0)) / 10.0;
        points.push_back({Start + static_cast<double>(i) * TwoSeconds + pause, value});
    }
    return points;
}

template <class Work>
double bestMs(Work work)
{
    double best = 1e300;
    for (int round = 0; round < Rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace

int main()
{
    const std::vector<pom::ChartPoint> points = month();
    const pom::AlarmBand band{25.0, 22.0};
    const pom::ChartCalendar live{};
    const pom::MomentOf moment = [&live](double x) { return pom::calendarMoment(live, x); };
    const std::string file = (std::filesystem::temp_directory_path() / "bench_reading.csv").string();

    std::size_t excursions = 0;
    const double statsMs = bestMs([&] { excursions = pom::rangeStats(points, band).excursions; });
    std::printf("statistics of %zu readings: %.1f ms (limit 100 ms), %zu excursions\n", points.size(),
                statsMs, excursions);
    for (const pom::CsvKind kind : {pom::CsvKind::Iso, pom::CsvKind::Spreadsheet}) {
        const double exportMs = bestMs([&] { pom::SaveCsv(file, points, moment, kind); });
        std::printf("export of %zu readings, %s: %.0f ms (limit 2000 ms), %ju bytes\n", points.size(),
                    kind == pom::CsvKind::Iso ? "CSV" : "CSV dla arkusza", exportMs,
                    static_cast<std::uintmax_t>(std::filesystem::file_size(file)));
    }
    std::filesystem::remove(file);
    return 0;
}

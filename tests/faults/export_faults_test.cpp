// The CSV export on a full disk and on a file system turned read-only: the
// error names the file and the platform's text, the file that was there is
// left whole, and no temporary file stays behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "csv_export.h"
#include "errors.h"
#include "fault_support.h"
#include "temp_dir.h"

namespace pom {
namespace {

std::vector<ChartPoint> readings(std::size_t count)
{
    std::vector<ChartPoint> points;
    for (std::size_t i = 0; i < count; ++i)
        points.push_back({46369.5 + static_cast<double>(i) / 43200, 21.5});
    return points;
}

TEST(ExportFaults, AFailedWriteLeavesTheFileThatWasThereWhole)
{
    if (!test::ScratchMount::available())
        GTEST_SKIP() << "needs root to mount a tmpfs";
    const struct {
        std::function<void(test::ScratchMount&)> make;
        const char* text;
    } faults[] = {
        {[](test::ScratchMount& disk) { disk.fill(); }, "Disk full"},
        {[](test::ScratchMount& disk) { disk.remount(true); }, "File access denied"},
    };
    for (const auto& fault : faults) {
        test::ScratchMount disk(256);
        const std::string name = disk.path() + "/pomiar.csv";
        const std::string before = "czas,temperatura_C\r\n2026-12-13T12:00:00+01:00,20.0\r\n";
        test::writeBytes(name, before);
        fault.make(disk);
        // Far more than the disk holds, so the failure comes while writing.
        const std::vector<ChartPoint> points = readings(20000);
        try {
            SaveCsv(name, points, [](double x) { return std::optional<DateTime>(x); }, CsvKind::Iso);
            ADD_FAILURE() << "no error for " << fault.text;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Nie można zapisać pliku " + name + ": " + fault.text);
        }
        EXPECT_EQ(test::readBytes(name), before) << fault.text;
        EXPECT_FALSE(std::filesystem::exists(name + ".tmp")) << fault.text;
        if (fault.text == std::string("File access denied"))
            disk.remount(false);
    }
}

} // namespace
} // namespace pom

// pomiarownik-rec's start: the command line, the settings file and the log,
// each failure with its message and exit status, and nothing left behind by
// a bad command line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "fault_support.h"
#include "rec_process.h"
#include "temp_dir.h"

namespace pom::test {
namespace {

namespace fs = std::filesystem;

const std::string SettingsHeader = "TORNI - Jednokanalowy pomiarownik temperatury. Plik konfiguracyjny";

// Builds the settings file's bytes: the header, then each line, with every line ending in CR LF.
// For example, {"25"} gives the header, CR LF, "25", CR LF.
std::string settingsFile(const std::vector<std::string>& lines)
{
    std::string bytes = SettingsHeader + "\r\n";
    for (const auto& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

bool empty(const std::string& dir)
{
    // fs::is_empty throws for a path that does not exist, so a folder that is expected to be empty
    // must also exist.
    return fs::is_empty(dir);
}

// A folder, a working folder and an empty links folder of the test's, so no
// port of the machine's own answers.
class RecCommand : public ::testing::Test {
protected:
    RecResult run(const std::vector<std::string>& args)
    {
        // Every run gets XDG_DATA_HOME pointing at the test's own m_data folder.
        return runRec(RecLaunch{args, m_work.path(), m_output.path(),
                                {"XDG_DATA_HOME=" + m_data.path()}});
    }
    // One stamped line on stderr, naming what, nothing on stdout.
    static void expectOneLineNaming(const RecResult& result, const std::string& what)
    {
        const auto lines = linesOf(result.err);
        ASSERT_EQ(lines.size(), 1u) << result.err;
        EXPECT_TRUE(stamped(lines[0])) << lines[0];
        EXPECT_NE(lines[0].find(what), std::string::npos) << lines[0] << " does not name " << what;
        EXPECT_EQ(result.out, "");
    }

    // m_dir is the folder given with --dir; m_work must stay empty after each of these failures.
    TempDir m_work, m_dir, m_output, m_data;
};

TEST_F(RecCommand, EachBadCommandLineIsOneLineNamingItWithStatusTwoAndCreatesNothing)
{
    const std::string missing = m_dir.file("nie-ma");
    const std::string plainFile = m_output.file("plik");
    writeBytes(plainFile, "x");
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    // Each case names what the single error line must contain. The cases include unknown options,
    // port values that are refused, an empty or missing value, an option given twice, a --dir that
    // is missing or is a plain file, a value on a flag, and an extra argument.
    const std::vector<Case> cases{
        {{"--verbose"}, "--verbose"},
        {{"-q"}, "-q"},
        {{"-h"}, "-h"},
        {{"--port", "0x"}, "0x"},
        {{"--port", "300"}, "300"},
        {{"--port", "-1"}, "-1"},
        {{"--port", ""}, "--port"},
        {{"--port"}, "--port"},
        {{"--port=7", "--port", "8"}, "--port"},
        {{"--dir", m_dir.path(), "--dir", m_dir.path()}, "--dir"},
        {{"--dir"}, "--dir"},
        {{"--dir", missing}, missing},
        {{"--dir", plainFile}, plainFile},
        {{"--quiet=yes"}, "--quiet"},
        {{"--dir", m_dir.path(), "--port", "7", "extra"}, "extra"},
    };
    for (const Case& c : cases) {
        // An empty argument list traces as "".
        SCOPED_TRACE(c.args.empty() ? "" : c.args.back());
        const RecResult result = run(c.args);
        EXPECT_EQ(result.status, 2);
        expectOneLineNaming(result, c.named);
        EXPECT_TRUE(empty(m_work.path()));
        EXPECT_TRUE(empty(m_dir.path()));
    }
}

TEST_F(RecCommand, AFolderThatCannotBeWrittenIsRefusedWithStatusTwo)
{
    // Root writes past permission bits, so it gets a read-only file system.
    std::unique_ptr<ScratchMount> mount;
    std::string dir = m_dir.path();
    // Root ignores permission bits, so it needs a read-only tmpfs instead; without the ability to
    // mount one, the test is skipped.
    if (::geteuid() == 0) {
        if (!ScratchMount::available())
            GTEST_SKIP() << "no tmpfs can be mounted here";
        mount = std::make_unique<ScratchMount>(64);
        mount->remount(true);
        dir = mount->path();
    } else {
        ::chmod(dir.c_str(), 0555);
    }
    const RecResult result = run({"--dir", dir});
    ::chmod(m_dir.path().c_str(), 0755);
    EXPECT_EQ(result.status, 2);
    expectOneLineNaming(result, dir);
    // The refused folder must also stay empty, so nothing may be made in it before the refusal.
    EXPECT_TRUE(empty(dir));
    EXPECT_TRUE(empty(m_work.path()));
}

TEST_F(RecCommand, HelpAndVersionGoToStdoutWithStatusZero)
{
    const RecResult help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--dir FOLDER"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
    const RecResult version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version must be the whole of stdout, with POM_VERSION pasted in and a single newline at
    // the end.
    EXPECT_EQ(version.out, "pomiarownik-rec " POM_VERSION "\n");
    EXPECT_TRUE(empty(m_work.path()));
}

// What the window's start refuses, this start refuses with the same report,
// before any log is made.
TEST_F(RecCommand, ASettingsFileTheWindowWouldRefuseIsRefusedWithItsMessageAndStatusTwo)
{
    struct Case {
        std::vector<std::string> lines;
        std::string message;
    };
    // Each case breaks one line of a nine-line settings file. Trailing whitespace in "5 " and a
    // non-digit word each give an integer message, while a word in the sixth line gives
    // EInOutError.
    const std::vector<Case> cases{
        {{"25", "22", "0", "auto", "kresl", "255", "100", "5 ", "0"}, "'5 ' is not a valid integer value."},
        {{"25", "22", "0", "auto", "kresl", "255", "100", "0", "pięć"}, " is not a valid integer value."},
        {{"25", "22", "0", "auto", "kresl", "czerwony", "100", "0", "0"}, "EInOutError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        writeBytes(m_dir.file("config.kvt"), settingsFile(c.lines));
        const RecResult result = run({"--dir", m_dir.path(), "--port", "250"});
        EXPECT_EQ(result.status, 2);
        expectOneLineNaming(result, c.message);
        // The report must take the form of an exception report that names the type and the
        // pomiarownik-rec module.
        EXPECT_NE(result.err.find("Exception E"), std::string::npos);
        EXPECT_NE(result.err.find(" in module pomiarownik-rec at "), std::string::npos) << result.err;
        // The settings are checked before the log is started, so no zrx1.txt may exist after a
        // refusal.
        EXPECT_FALSE(fs::exists(m_dir.file("zrx1.txt")));
    }
}

TEST_F(RecCommand, NoThermometerIsStatusOneAfterAMissingSettingsFileWasWrittenAsTheLauncherWritesIt)
{
    const RecResult result = run({"--dir", m_dir.path(), "--port", "250"});
    EXPECT_EQ(result.status, 1) << result.err;
    // A missing settings file is written with these default nine lines, and then an empty log is
    // started.
    EXPECT_EQ(readBytes(m_dir.file("config.kvt")),
              settingsFile({"25", "22", "0", "auto", "blank", "255", "100", "0", "0"}));
    EXPECT_EQ(readBytes(m_dir.file("zrx1.txt")), "");
    const auto lines = linesOf(result.err);
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines)
        EXPECT_TRUE(stamped(line)) << line;
    // Every stderr line is stamped, and the last one carries the no-response message that gives
    // exit status 1.
    EXPECT_NE(lines.back().find("Urządzenie nie odpowiada"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST_F(RecCommand, ALogThatCannotBeStartedIsStatusThreeAndAnOldRecordingIsKept)
{
    // A folder with the log's name blocks the log from being made, which gives status 3 and a
    // message naming zrx1.txt.
    fs::create_directory(m_dir.file("zrx1.txt"));
    const RecResult blocked = run({"--dir", m_dir.path(), "--port", "250"});
    EXPECT_EQ(blocked.status, 3);
    EXPECT_NE(blocked.err.find("zrx1.txt"), std::string::npos) << blocked.err;

    // A recording left by a killed run is renamed, not emptied.
    fs::remove(m_dir.file("zrx1.txt"));
    writeBytes(m_dir.file("zrx1.txt"), "stary zapis\r\n");
    const RecResult kept = run({"--dir", m_dir.path(), "--port", "250"});
    EXPECT_EQ(kept.status, 1);
    int keptFiles = 0;
    // Exactly one file whose name starts with "zrx1-" must hold the old recording unchanged.
    for (const auto& entry : fs::directory_iterator(m_dir.path())) {
        if (entry.path().filename().string().starts_with("zrx1-")) {
            ++keptFiles;
            EXPECT_EQ(readBytes(entry.path().string()), "stary zapis\r\n");
        }
    }
    EXPECT_EQ(keptFiles, 1);
}

} // namespace
} // namespace pom::test

// pomiarownik-rec recording from the simulator: what it prints and logs, how
// signals end it or reload its settings, a thermometer that vanishes and a
// log that is deleted while it records.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "fault_support.h"
#include "log_reader.h"
#include "rec_process.h"
#include "sim_process.h"
#include "temp_dir.h"

namespace pom::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string Header = "TORNI - Jednokanalowy pomiarownik temperatury. Plik konfiguracyjny";

std::string settingsWithInterval(const std::string& seconds)
{
    std::string bytes = Header + "\r\n";
    for (const char* line : {"25", "22", "0", "auto", "blank", "255", "100", "0"})
        bytes += std::string(line) + "\r\n";
    return bytes + seconds + "\r\n";
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Seconds of the day in a log line's time column.
int secondsOf(const std::string& line)
{
    const std::string time = line.substr(line.find('\t') + 1, 8);
    return std::stoi(time.substr(0, 2)) * 3600 + std::stoi(time.substr(3, 2)) * 60 + std::stoi(time.substr(6, 2));
}

class RecRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_links = m_data.path() + "/pomiarownik/ports";
        fs::create_directories(m_links);
        m_sim = std::make_unique<SimProcess>(POM_THERMO_SIM, m_links,
                                             std::vector<std::string>{"--port", "7", "--ramp", "20:0.1"});
        writeBytes(m_dir.file("config.kvt"), settingsWithInterval("0"));
    }

    void start(std::vector<std::string> extraArgs = {}, std::vector<std::string> environment = {})
    {
        std::vector<std::string> args{"--dir", m_dir.path(), "--port", "7"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        environment.push_back("XDG_DATA_HOME=" + m_data.path());
        m_rec = std::make_unique<RecProcess>(RecLaunch{args, m_output.path(), m_output.path(), environment});
    }

    std::string log() const { return m_dir.file("zrx1.txt"); }
    std::size_t logged() const { return measurementLines(log()).size(); }
    // Lines of this run's log: it says where it records once the log is its own.
    bool waitForLines(std::size_t count, std::chrono::milliseconds timeout = 15s)
    {
        return m_rec->waitFor([&] { return contains(m_rec->err(), "Pomiar trwa") && logged() >= count; }, timeout);
    }
    bool waitForErr(const std::string& part, std::chrono::milliseconds timeout = 15s)
    {
        return m_rec->waitFor([&] { return contains(m_rec->err(), part); }, timeout);
    }
    void tell(const std::string& command) { ASSERT_TRUE(m_sim->command(command).starts_with("ok")) << command; }

    // Ends it with signal; its status, or -2 when it did not end in 12 s.
    int stopWith(int signal)
    {
        m_rec->signal(signal);
        return m_rec->waitExit(12s).value_or(-2);
    }

    void expectWholeLog()
    {
        const LogContents contents = readLog(log());
        EXPECT_TRUE(contents.headed);
        EXPECT_EQ(contents.fault, "");
        EXPECT_EQ(countsProblem(contents, 1), "");
    }
    void expectStampedErr()
    {
        for (const auto& line : linesOf(m_rec->err()))
            EXPECT_TRUE(stamped(line)) << line;
    }

    TempDir m_data, m_dir, m_output;
    std::string m_links;
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<RecProcess> m_rec;
};

TEST_F(RecRecording, StdoutHasTheLogsLinesAndEitherStopSignalEndsWithStatusZero)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        start();
        ASSERT_TRUE(waitForLines(3)) << m_rec->err();
        EXPECT_EQ(stopWith(signal), 0) << m_rec->err();
        expectWholeLog();
        EXPECT_EQ(linesOf(m_rec->out()), measurementLines(log()));
        EXPECT_TRUE(contains(m_rec->err(), "Znaleziono KVT-4xx na COM7")) << m_rec->err();
        EXPECT_TRUE(contains(m_rec->err(), signal == SIGTERM ? "SIGTERM" : "SIGINT"));
        expectStampedErr();
    }
    // The second run kept the first one's log under its time.
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(m_dir.path()))
        kept += entry.path().filename().string().starts_with("zrx1-") ? 1 : 0;
    EXPECT_EQ(kept, 1);
}

// A reader that stopped reading: stdout a pipe already full, so each write
// to it would wait for ever. The recording goes on in the log regardless.
TEST_F(RecRecording, AStdoutNobodyReadsNeverHoldsTheRecording)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK), 0);
    const std::string block(4096, 'x');
    while (::write(pipeEnds[1], block.data(), block.size()) > 0) {
    }
    ASSERT_EQ(errno, EAGAIN);
    // The recorder's writes would now block, as on a pipe of its own.
    ASSERT_EQ(::fcntl(pipeEnds[1], F_SETFL, 0), 0);
    std::vector<std::string> args{"--dir", m_dir.path(), "--port", "7"};
    m_rec = std::make_unique<RecProcess>(RecLaunch{args, m_output.path(), m_output.path(),
                                                   {"XDG_DATA_HOME=" + m_data.path()}, std::nullopt, pipeEnds[1]});
    ::close(pipeEnds[1]);
    EXPECT_TRUE(waitForLines(4)) << m_rec->err();
    EXPECT_TRUE(contains(m_rec->err(), "stdout nie odbiera")) << m_rec->err();
    EXPECT_EQ(stopWith(SIGTERM), 0) << m_rec->err();
    ::close(pipeEnds[0]);
    expectWholeLog();
}

TEST_F(RecRecording, QuietPrintsNoReadings)
{
    start({"--quiet"});
    ASSERT_TRUE(waitForLines(2)) << m_rec->err();
    EXPECT_EQ(stopWith(SIGTERM), 0);
    EXPECT_EQ(m_rec->out(), "");
    expectWholeLog();
}

TEST_F(RecRecording, AStopDuringAPortCallThatNeverReturnsEndsWithinTenSecondsWithTheLogWhole)
{
    const std::string trigger = m_output.file("hang");
    // An address-sanitized build wants its run-time first; this library goes first.
    std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
    if (const char* options = std::getenv("ASAN_OPTIONS"))
        asan += std::string(":") + options;
    start({}, {"LD_PRELOAD=" POM_HANG_PORT, "POM_HANG_WHEN=" + trigger, asan});
    ASSERT_TRUE(waitForLines(2)) << m_rec->err();
    writeBytes(trigger, "");
    // The next query's wait on the port hangs; give the worker time to reach it.
    std::this_thread::sleep_for(3s);
    const std::size_t before = logged();
    const auto signalled = Clock::now();
    m_rec->signal(SIGTERM);
    const auto status = m_rec->waitExit(11s);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled);
    ASSERT_TRUE(status.has_value()) << "still running 11 s after SIGTERM; " << m_rec->err();
    EXPECT_EQ(*status, 0);
    EXPECT_GE(took.count(), 9000) << "ended before the port call was given up: it did not hang";
    EXPECT_LT(took.count(), 10000);
    EXPECT_EQ(logged(), before);
    expectWholeLog();
    EXPECT_TRUE(contains(m_rec->err(), "Wywołanie portu nie wróciło")) << m_rec->err();
}

TEST_F(RecRecording, SighupIgnoresARefusedSettingsFileAndTakesAGoodOne)
{
    start();
    ASSERT_TRUE(waitForLines(1)) << m_rec->err();
    writeBytes(m_dir.file("config.kvt"), settingsWithInterval("sześć"));
    m_rec->signal(SIGHUP);
    ASSERT_TRUE(waitForErr("config.kvt pominięty")) << m_rec->err();
    EXPECT_TRUE(contains(m_rec->err(), "is not a valid integer value")) << m_rec->err();
    // Still every 2 s or so.
    const std::size_t refusedAt = logged();
    ASSERT_TRUE(waitForLines(refusedAt + 2, 6s)) << m_rec->err();

    writeBytes(m_dir.file("config.kvt"), settingsWithInterval("6"));
    m_rec->signal(SIGHUP);
    ASSERT_TRUE(waitForErr("wczytano config.kvt")) << m_rec->err();
    const std::size_t takenAt = logged();
    ASSERT_TRUE(waitForLines(takenAt + 3, 25s)) << m_rec->err();
    const auto lines = measurementLines(log());
    // The wait in progress follows the new interval, so the last two lines
    // are a whole new period apart.
    const int gap = secondsOf(lines[takenAt + 2]) - secondsOf(lines[takenAt + 1]);
    EXPECT_GE(gap, 5);
    EXPECT_LE(gap, 7);
    EXPECT_EQ(stopWith(SIGTERM), 0);
    expectWholeLog();
    expectStampedErr();
}

TEST_F(RecRecording, AVanishedThermometerIsWaitedForAndItsReturnNoted)
{
    start();
    ASSERT_TRUE(waitForLines(2)) << m_rec->err();
    tell("vanish");
    ASSERT_TRUE(waitForErr("Brak odczytu od")) << m_rec->err();
    const std::size_t before = logged();
    ASSERT_TRUE(m_sim->command("return").starts_with("ready /"));
    ASSERT_TRUE(waitForErr("Termometr znów odpowiada")) << m_rec->err();
    ASSERT_TRUE(waitForLines(before + 2)) << m_rec->err();
    EXPECT_EQ(stopWith(SIGTERM), 0);
    expectWholeLog();
    EXPECT_EQ(linesOf(m_rec->out()), measurementLines(log()));
}

TEST_F(RecRecording, ADeletedLogIsStartedAgainWithoutAResumeAndNoLineIsLost)
{
    start();
    ASSERT_TRUE(waitForLines(2)) << m_rec->err();
    fs::remove(log());
    ASSERT_TRUE(waitForErr("Błąd dziennika: File not found.")) << m_rec->err();
    ASSERT_TRUE(waitForErr("Dziennik znów zapisywany")) << m_rec->err();
    ASSERT_TRUE(m_rec->waitFor([&] { return fs::exists(log()) && logged() >= 2; }, 10s));
    EXPECT_EQ(stopWith(SIGTERM), 0);
    const LogContents again = readLog(log());
    EXPECT_TRUE(again.headed);
    EXPECT_EQ(again.fault, "");
    ASSERT_FALSE(again.counts.empty());
    // Where the new log starts depends on when the file went relative to the
    // line then going down (seen: 2, on a slow sanitizer build); from there
    // on no count is missing, and stdout has each once (below).
    EXPECT_GE(again.counts.front(), 2);
    EXPECT_EQ(countsProblem(again, again.counts.front()), "");
    // Every count from the first on reached stdout once, in order.
    const auto printed = linesOf(m_rec->out());
    ASSERT_FALSE(printed.empty());
    for (std::size_t i = 0; i < printed.size(); ++i)
        EXPECT_TRUE(printed[i].starts_with(std::to_string(i + 1) + "\t")) << printed[i];
}

} // namespace
} // namespace pom::test

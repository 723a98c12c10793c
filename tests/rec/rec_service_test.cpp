// The system unit's ExecStart run as the unit would run it: as a system user
// in the dialout group, in its state folder, with its environment, against
// the simulator; stopped with SIGTERM, its log must hold what the window's
// recording session writes for the same replies.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "cycle_world.h"
#include "discovery.h"
#include "fault_support.h"
#include "log_reader.h"
#include "rec_process.h"
#include "recording_session.h"
#include "serial_posix.h"
#include "sim_process.h"
#include "temp_dir.h"

namespace pom::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::vector<std::string> SimOptions{"--model", "P-410", "--values", "21.5,22.25,-3.5,100.2,0"};
constexpr std::size_t Lines = 4;

// The [Service] keys of the unit; a key given twice keeps the last.
std::map<std::string, std::string> serviceKeys(const std::string& unitPath)
{
    std::map<std::string, std::string> keys;
    std::istringstream in(readBytes(unitPath));
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.starts_with("["))
            section = line;
        const auto equals = line.find('=');
        if (section == "[Service]" && !line.starts_with("#") && equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> result;
    for (std::string word; in >> word;)
        result.push_back(word);
    return result;
}

// The unit's absolute /var/lib paths moved under root.
std::string underRoot(const std::string& root, std::string text)
{
    for (std::size_t at = text.find("/var/lib"); at != std::string::npos; at = text.find("/var/lib", at + root.size() + 8))
        text.insert(at, root);
    return text;
}

// A system user of the test's own, as the package makes "pomiarownik".
class ThrowawayUser {
public:
    explicit ThrowawayUser(const std::string& home) : m_name("pomrec" + std::to_string(::getpid()))
    {
        const std::string add = "useradd --system --no-create-home --shell /usr/sbin/nologin --user-group --home-dir '"
            + home + "' " + m_name;
        if (std::system(add.c_str()) != 0)
            throw std::runtime_error("useradd failed");
        const passwd* entry = ::getpwnam(m_name.c_str());
        if (!entry)
            throw std::runtime_error("no user " + m_name);
        uid = entry->pw_uid;
        gid = entry->pw_gid;
    }
    ~ThrowawayUser() { [[maybe_unused]] const int ignored = std::system(("userdel " + m_name).c_str()); }
    uid_t uid = 0;
    gid_t gid = 0;

private:
    std::string m_name;
};

gid_t groupId(const std::string& name)
{
    const group* entry = ::getgrnam(name.c_str());
    if (!entry)
        throw std::runtime_error("no group " + name);
    return entry->gr_gid;
}

// The window's way to a log: discovery on the port, then its recording
// session, crossing to this thread for every control, until lines are in.
LogContents windowLog(const std::string& links, const std::string& folder)
{
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    CycleWorld w;
    const auto port = makePosixSerialPort(links);
    CreateDefaultLog(w.log);
    DiscoveryEnv discovery = w.discoveryEnv(*port);
    discovery.onlyPort = 7;
    DiscoverDevice(discovery);
    {
        RecordingSession session(w.sessionParts(*port));
        session.start();
        session.serveUntil([&w] { return w.samples.SampleCount >= static_cast<int>(Lines); }, 20000);
        session.stop();
    }
    port->closeHandle(w.channel.PortHandle);
    fs::current_path(previous);
    return readLog(folder + "/" + DefaultLogName);
}

TEST(RecService, TheUnitsCommandAsItsUserRecordsWhatTheWindowRecords)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the command as a system user of its own";
    const auto keys = serviceKeys(POM_REC_UNIT);
    const std::vector<std::string> command = words(keys.at("ExecStart"));
    ASSERT_FALSE(command.empty());
    ASSERT_EQ(fs::path(command[0]).filename(), "pomiarownik-rec");
    EXPECT_EQ(keys.at("User"), "pomiarownik");
    EXPECT_EQ(keys.at("WorkingDirectory"), "/var/lib/pomiarownik");

    // A scratch root the user may pass through; the state folder as the
    // package's postinst makes it.
    TempDir scratch;
    ::chmod(scratch.path().c_str(), 0755);
    const std::string state = underRoot(scratch.path(), keys.at("WorkingDirectory"));
    fs::create_directories(state);
    ThrowawayUser user(state);
    ASSERT_EQ(::chown(state.c_str(), user.uid, user.gid), 0);
    ::chmod(state.c_str(), 0755);

    // The thermometer as a serial device of the dialout group, linked in the
    // ports folder the unit's environment gives.
    const std::string environment = underRoot(scratch.path(), keys.at("Environment"));
    ASSERT_TRUE(environment.starts_with("XDG_DATA_HOME="));
    const std::string links = environment.substr(14) + "/pomiarownik/ports";
    fs::create_directories(links);
    std::vector<std::string> simOptions{"--port", "7"};
    simOptions.insert(simOptions.end(), SimOptions.begin(), SimOptions.end());
    SimProcess sim(POM_THERMO_SIM, links, simOptions);
    ASSERT_EQ(::chown(sim.slavePath().c_str(), 0, groupId("dialout")), 0);
    ::chmod(sim.slavePath().c_str(), 0660);

    std::vector<std::string> args;
    for (std::size_t i = 1; i < command.size(); ++i)
        args.push_back(underRoot(scratch.path(), command[i]));
    TempDir output;
    ::chmod(output.path().c_str(), 0777);
    const mode_t previousMask = ::umask(static_cast<mode_t>(std::stoi(keys.at("UMask"), nullptr, 8)));
    RecProcess rec(RecLaunch{args, state, output.path(), {environment, "HOME=" + state},
                             RunAs{user.uid, user.gid, {groupId(keys.at("SupplementaryGroups"))}}});
    ::umask(previousMask);
    const std::string log = state + "/zrx1.txt";

    // Meanwhile the window's session records the same replies.
    TempDir windowLinks, windowFolder;
    std::vector<std::string> windowSimOptions{"--port", "7"};
    windowSimOptions.insert(windowSimOptions.end(), SimOptions.begin(), SimOptions.end());
    SimProcess windowSim(POM_THERMO_SIM, windowLinks.path(), windowSimOptions);
    const LogContents window = windowLog(windowLinks.path(), windowFolder.path());

    ASSERT_TRUE(rec.waitFor([&] { return measurementLines(log).size() >= Lines; }, 30s)) << rec.err();
    rec.signal(SIGTERM);
    ASSERT_EQ(rec.waitExit(12s), std::optional<int>(0)) << rec.err();
    EXPECT_EQ(rec.out(), "") << "the unit runs it --quiet";
    EXPECT_NE(rec.err().find("Znaleziono P-410 na COM7"), std::string::npos) << rec.err();

    const LogContents service = readLog(log);
    EXPECT_TRUE(service.headed);
    EXPECT_EQ(service.fault, "");
    ASSERT_GE(service.counts.size(), Lines);
    ASSERT_GE(window.counts.size(), Lines);
    EXPECT_TRUE(window.headed);
    for (std::size_t i = 0; i < Lines; ++i) {
        EXPECT_EQ(service.counts[i], window.counts[i]);
        EXPECT_EQ(service.values[i], window.values[i]) << "line " << i + 1;
        EXPECT_EQ(service.values[i].size(), 7u) << service.values[i];
    }
    struct stat info{};
    ASSERT_EQ(::stat(log.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, user.uid);
    EXPECT_EQ(info.st_mode & 0777, 0644u) << "every local user reads the log";
}

} // namespace
} // namespace pom::test

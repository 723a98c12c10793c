// What recording costs the machine: the real window records from the
// simulated thermometer at the shortest interval (a sample about every 2 s)
// for a set time, after a spell of doing nothing. It prints the samples, the
// CPU time per sample and the wake-ups a second, every thread of the process
// counted from /proc, for the idle spell and for recording.
//   bench_recording [recording seconds] [idle seconds]   (60 and 10)
// bench/bench_recording.sh runs it offscreen, and under Xvfb on the xcb
// platform with the accessibility bridge on, where the goals hold.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "form.h"
#include "log_reader.h"
#include "process_cost.h"
#include "qt_dialogs.h"
#include "run_events.h"
#include "serial_posix.h"
#include "sim_process.h"

namespace {

using pom::test::runEventsFor;

// The boxes that would wait for a person: the found thermometer's is taken
// as read; anything else goes to stderr, and the run is not to be trusted.
class UnattendedDialogs final : public pom::ForwardingDialogs {
public:
    using ForwardingDialogs::ForwardingDialogs;
    void message(const std::string& text, const std::string& title) override
    {
        if (title != "Znaleziono  :")
            std::fprintf(stderr, "box: %s: %s\n", title.c_str(), text.c_str());
    }
    void error(const std::string& text) override { std::fprintf(stderr, "error: %s\n", text.c_str()); }
};

long samplesIn(const std::string& log)
{
    return static_cast<long>(pom::test::readLog(log).counts.size());
}

void report(const char* what, const pom::test::ProcessCost& cost, long samples, int seconds)
{
    std::printf("%s: %d s", what, seconds);
    if (samples >= 0)
        std::printf(", samples: %ld, CPU per sample: %.3f ms", samples,
                    samples > 0 ? static_cast<double>(cost.cpuNs) / 1e6 / static_cast<double>(samples) : 0.0);
    std::printf(", CPU: %.2f ms, wake-ups: %lld, a second: %.2f\n", static_cast<double>(cost.cpuNs) / 1e6,
                static_cast<long long>(cost.switches), static_cast<double>(cost.switches) / seconds);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 10;
    QTemporaryDir work;
    const std::string links = work.filePath(QStringLiteral("ports")).toStdString();
    std::filesystem::create_directories(links);
    std::filesystem::current_path(work.path().toStdString());
    pom::test::SimProcess sim(POM_THERMO_SIM, links, {"--port", "7"});

    pom::QtDialogs shown("Pomiarownik");
    UnattendedDialogs dialogs(shown);
    const auto port = pom::makePosixSerialPort(links);
    pom::SystemClock clock;
    auto form = std::make_unique<pom::TForm1>(
        pom::FormServices{dialogs, *port, clock, pom::regionalFormatsFromEnvironment()});
    form->show();
    runEventsFor(2000);  // settled on screen

    const auto idleFrom = pom::test::processCostNow();
    runEventsFor(idleSeconds * 1000);
    report("idle", pom::test::processCostNow() - idleFrom, -1, idleSeconds);

    form->OpenCommClick();  // discovery
    form->OpenCommClick();  // measuring
    const std::string log = form->state().LogFileName;
    for (int i = 0; i < 100 && samplesIn(log) < 1; ++i)
        runEventsFor(100);
    const long samplesFrom = samplesIn(log);
    const auto from = pom::test::processCostNow();
    runEventsFor(seconds * 1000);
    const auto cost = pom::test::processCostNow() - from;
    report("recording", cost, samplesIn(log) - samplesFrom, seconds);
    form->close();
    form.reset();
    return 0;
}

// What one sample costs on screen: the point goes into the chart store, the
// view refreshes its decimated copy and the chart is painted, at 1,000 and at
// 1,000,000 points. The same for one zoom or pan step of the operator's, and
// for finding the point nearest the cursor. Also the peak resident memory
// with a million points.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "chart_model.h"
#include "chart_view.h"

namespace {

constexpr double TwoSeconds = 2.0 / 86400.0;
constexpr pom::DateTime Start = 45474.375; // 2024-07-01 09:00
constexpr int Rounds = 200;
constexpr int Warmup = 10;
constexpr std::size_t Chunk = 10000;

double temperature(std::size_t i)
{
    return 21.0 + 3.0 * std::sin(static_cast<double>(i) / 700.0);
}

// Recording so far, loaded in chunks as a replay would.
void fill(pom::ChartModel& model, std::size_t count)
{
    for (std::size_t first = 0; first < count; first += Chunk) {
        std::vector<pom::ChartPoint> points;
        for (std::size_t i = first; i < std::min(count, first + Chunk); ++i)
            points.push_back({Start + static_cast<double>(i) * TwoSeconds, temperature(i)});
        model.addPoints(points);
    }
}

// A chart on screen with count points recorded.
struct ShownChart {
    explicit ShownChart(std::size_t count)
    {
        view.resize(625, 361);
        view.show();
        fill(model, count);
    }
    pom::ChartModel model;
    pom::ChartView view{model};
};

// Milliseconds for step(round) followed by a paint of the view, averaged
// over Rounds after Warmup rounds.
template <class Step>
double paintedRoundMs(pom::ChartView& view, Step step)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    using Clock = std::chrono::steady_clock;
    Clock::time_point began;
    for (int round = 0; round < Warmup + Rounds; ++round) {
        if (round == Warmup)
            began = Clock::now();
        step(round);
        QPainter painter(&image);
        view.render(&painter);
    }
    const std::chrono::duration<double, std::milli> spent = Clock::now() - began;
    return spent.count() / Rounds;
}

// Milliseconds for one addPoint + refresh + paint.
double appendAndRepaintMs(std::size_t count)
{
    ShownChart shown(count);
    pom::ChartModel& model = shown.model;
    pom::ChartView& view = shown.view;
    // The growing window: everything recorded is visible.
    model.setBottomAutomatic(false);
    model.setBottomMaximum(Start + 2.5 * static_cast<double>(count + Rounds + Warmup) * TwoSeconds);
    model.setBottomMinimum(Start);
    QCoreApplication::processEvents();
    return paintedRoundMs(view, [&](int round) {
        const std::size_t i = count + static_cast<std::size_t>(round);
        model.addPoint(Start + static_cast<double>(i) * TwoSeconds, temperature(i));
        view.refresh();
    });
}

// Milliseconds for one zoom or pan step: the range re-reduced from the store,
// then painted. The steps zoom in on the record, 20 steps deep, and wander
// along it.
double zoomAndPanMs(std::size_t count)
{
    ShownChart shown(count);
    pom::ChartView& view = shown.view;
    QCoreApplication::processEvents();
    const double span = static_cast<double>(count) * TwoSeconds;
    return paintedRoundMs(view, [&](int round) {
        const double width = span / (1.0 + (round % 20));
        const double from = Start + (span - width) * ((round % 7) / 6.0);
        view.showRange(from, from + width);
    });
}

// Nanoseconds for one nearest-point look-up, at random moments of the record.
double nearestNs(std::size_t count)
{
    pom::ChartModel model;
    fill(model, count);
    constexpr int Lookups = 200000;
    const double span = static_cast<double>(count) * TwoSeconds;
    double sink = 0;
    std::uint64_t state = 88172645463325252ULL;
    const auto began = std::chrono::steady_clock::now();
    for (int i = 0; i < Lookups; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const double x = Start + span * static_cast<double>(state % 1000003) / 1000003.0;
        sink += model.nearest(x)->y;
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - began;
    if (sink == 0)
        std::printf("(no points)\n");
    return spent.count() / Lookups;
}

std::string peakResident()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return line.substr(6);
    return " unknown";
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double small = appendAndRepaintMs(1000);
    const double large = appendAndRepaintMs(1000000);
    std::printf("append + repaint at 1,000 points:     %.3f ms\n", small);
    std::printf("append + repaint at 1,000,000 points: %.3f ms\n", large);
    std::printf("ratio: %.2f\n", large / small);
    const double zoomSmall = zoomAndPanMs(1000);
    const double zoomLarge = zoomAndPanMs(1000000);
    std::printf("zoom/pan step + repaint at 1,000 points:     %.3f ms\n", zoomSmall);
    std::printf("zoom/pan step + repaint at 1,000,000 points: %.3f ms\n", zoomLarge);
    std::printf("ratio: %.2f\n", zoomLarge / zoomSmall);
    const double nearSmall = nearestNs(1000);
    const double nearLarge = nearestNs(1000000);
    std::printf("nearest point at 1,000 points:     %.0f ns\n", nearSmall);
    std::printf("nearest point at 1,000,000 points: %.0f ns\n", nearLarge);
    std::printf("ratio: %.2f (log2 ratio of the sizes: 2.00)\n", nearLarge / nearSmall);
    std::printf("peak resident memory (VmHWM):%s\n", peakResident().c_str());
    return 0;
}

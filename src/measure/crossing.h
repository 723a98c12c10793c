#pragma once
// The controls and the chart as the worker sees them. Reads come from copies
// where there are any: the controls' mirror, which the UI thread keeps
// current, and the chart's fixed time axis, which only the worker moves while
// it records. Writes are gathered and handed to the UI thread as one task
// (hand()), in the order they were made, and the worker goes on without
// waiting: a sample wakes the window once and the worker not at all.
// Anything without a copy is read across, after every write before it.
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "chart.h"
#include "control_mirror.h"
#include "controls.h"
#include "ui_queue.h"

namespace pom {

class CrossingDisplay {
public:
    // mirror: may be null, and then every read goes across.
    CrossingDisplay(UiQueue& ui, Controls& controls, Chart& chart, const ControlMirror* mirror);

    Controls& controls() { return m_controls; }
    Chart& chart() { return m_chart; }
    // Worker: the gathered writes, to be run on the UI thread; nothing when
    // none. What a handed write threw, other than a refusal of the chart or
    // of a field, is rethrown here at the next hand-over or read across.
    void hand();
    // UI thread, no worker running: the axis is read across again.
    void forgetAxis() { m_axis = Axis{}; }
    // Worker: a write for the next hand-over.
    void later(std::function<void()> write);

private:
    class GatheredControls;
    class GatheredChart;
    // The worker's copy of a fixed time axis; unknown while it follows the data.
    struct Axis {
        bool known = false;
        double minimum = 0.0;
        double maximum = 0.0;
    };

    // Hands over what was gathered, then runs f on the UI thread and waits.
    template <typename F>
    auto across(F&& f)
    {
        using Result = std::invoke_result_t<F>;
        hand();
        m_pending.clear();  // every write before this call is in by its end
        if constexpr (std::is_void_v<Result>) {
            m_ui.call([&] { callOnUi(f); });
        } else {
            std::optional<Result> result;
            m_ui.call([&] { callOnUi([&] { result = f(); }); });
            return *result;
        }
    }
    void callOnUi(const std::function<void()>& f);
    void runWrites(const std::vector<std::function<void()>>& writes);
    void rethrowFailure();
    bool pending(Ctl control) const { return m_pending.count(control) != 0; }

    UiQueue& m_ui;
    Controls& m_targetControls;
    Chart& m_targetChart;
    const ControlMirror* m_mirror;
    std::vector<std::function<void()>> m_writes;  // the worker's own
    std::set<Ctl> m_pending;                      // written since the last call across
    Axis m_axis;                                  // the worker's own, renewed by every call across
    std::mutex m_failureMutex;
    std::exception_ptr m_failure;                 // what a handed write threw

    class GatheredControls final : public Controls {
    public:
        explicit GatheredControls(CrossingDisplay& d) : m_d(d) {}
        std::string text(Ctl c) override;
        void setText(Ctl c, const std::string& t) override;
        bool checked(Ctl c) override;
        void setChecked(Ctl c, bool on) override;
        bool enabled(Ctl c) override;
        void setEnabled(Ctl c, bool on) override;
        bool visible(Ctl c) override;
        void setVisible(Ctl c, bool on) override;
        void setColours(Ctl c, Colour background, Colour font) override;
        Colour selectedColour() override;
        void setSelectedColour(Colour colour) override;
        void setToolTip(Ctl c, const std::string& t) override;

    private:
        void write(Ctl c, std::function<void(Controls&)> call);
        CrossingDisplay& m_d;
    } m_controls{*this};

    class GatheredChart final : public Chart {
    public:
        explicit GatheredChart(CrossingDisplay& d) : m_d(d) {}
        std::string title() override;
        void setTitle(const std::string& t) override;
        bool bottomAutomatic() override;
        void setBottomAutomatic(bool on) override;
        double bottomMinimum() override;
        double bottomMaximum() override;
        void setBottomMinimum(double v) override;
        void setBottomMaximum(double v) override;
        void addPoint(double x, double y) override;
        void addPoints(std::vector<ChartPoint> p) override;
        void clearPoints() override;
        std::size_t pointCount() override;
        Colour seriesColour() override;
        void setSeriesColour(Colour c) override;
        bool seriesActive() override;
        void setSeriesActive(bool on) override;
        void setNoReadingNote(const std::string& t) override;

    private:
        void write(std::function<void(Chart&)> call);
        CrossingDisplay& m_d;
    } m_chart{*this};
};

} // namespace pom

#pragma once
// The controls and the chart as the worker sees them: every call is carried
// out on the UI thread through the queue, and its result handed back.
#include <optional>
#include <type_traits>
#include <utility>

#include "chart.h"
#include "controls.h"
#include "ui_queue.h"

namespace pom {

namespace crossing_detail {
template <typename F>
auto callOnUi(UiQueue& ui, F&& f)
{
    using Result = std::invoke_result_t<F>;
    if constexpr (std::is_void_v<Result>) {
        ui.call(f);
    } else {
        std::optional<Result> result;
        ui.call([&] { result = f(); });
        return *result;
    }
}
} // namespace crossing_detail

class CrossingControls final : public Controls {
    // First: the members below deduce their results from it.
    template <typename F> auto onUi(F&& f) { return crossing_detail::callOnUi(m_ui, std::forward<F>(f)); }
    UiQueue& m_ui;
    Controls& m_target;

public:
    CrossingControls(UiQueue& ui, Controls& target) : m_ui(ui), m_target(target) {}
    std::string text(Ctl c) override { return onUi([&] { return m_target.text(c); }); }
    void setText(Ctl c, const std::string& t) override { onUi([&] { m_target.setText(c, t); }); }
    bool checked(Ctl c) override { return onUi([&] { return m_target.checked(c); }); }
    void setChecked(Ctl c, bool on) override { onUi([&] { m_target.setChecked(c, on); }); }
    bool enabled(Ctl c) override { return onUi([&] { return m_target.enabled(c); }); }
    void setEnabled(Ctl c, bool on) override { onUi([&] { m_target.setEnabled(c, on); }); }
    bool visible(Ctl c) override { return onUi([&] { return m_target.visible(c); }); }
    void setVisible(Ctl c, bool on) override { onUi([&] { m_target.setVisible(c, on); }); }
    void setColours(Ctl c, Colour bg, Colour font) override { onUi([&] { m_target.setColours(c, bg, font); }); }
    Colour selectedColour() override { return onUi([&] { return m_target.selectedColour(); }); }
    void setSelectedColour(Colour colour) override { onUi([&] { m_target.setSelectedColour(colour); }); }
    void setToolTip(Ctl c, const std::string& t) override { onUi([&] { m_target.setToolTip(c, t); }); }

};

class CrossingChart final : public Chart {
    // First: the members below deduce their results from it.
    template <typename F> auto onUi(F&& f) { return crossing_detail::callOnUi(m_ui, std::forward<F>(f)); }
    UiQueue& m_ui;
    Chart& m_target;

public:
    CrossingChart(UiQueue& ui, Chart& target) : m_ui(ui), m_target(target) {}
    std::string title() override { return onUi([&] { return m_target.title(); }); }
    void setTitle(const std::string& t) override { onUi([&] { m_target.setTitle(t); }); }
    bool bottomAutomatic() override { return onUi([&] { return m_target.bottomAutomatic(); }); }
    void setBottomAutomatic(bool on) override { onUi([&] { m_target.setBottomAutomatic(on); }); }
    double bottomMinimum() override { return onUi([&] { return m_target.bottomMinimum(); }); }
    double bottomMaximum() override { return onUi([&] { return m_target.bottomMaximum(); }); }
    void setBottomMinimum(double v) override { onUi([&] { m_target.setBottomMinimum(v); }); }
    void setBottomMaximum(double v) override { onUi([&] { m_target.setBottomMaximum(v); }); }
    void addPoint(double x, double y) override { onUi([&] { m_target.addPoint(x, y); }); }
    void addPoints(std::vector<ChartPoint> p) override { onUi([&] { m_target.addPoints(std::move(p)); }); }
    void clearPoints() override { onUi([&] { m_target.clearPoints(); }); }
    std::size_t pointCount() override { return onUi([&] { return m_target.pointCount(); }); }
    Colour seriesColour() override { return onUi([&] { return m_target.seriesColour(); }); }
    void setSeriesColour(Colour c) override { onUi([&] { m_target.setSeriesColour(c); }); }
    bool seriesActive() override { return onUi([&] { return m_target.seriesActive(); }); }
    void setSeriesActive(bool on) override { onUi([&] { m_target.setSeriesActive(on); }); }
    void setNoReadingNote(const std::string& t) override { onUi([&] { m_target.setNoReadingNote(t); }); }

};

} // namespace pom

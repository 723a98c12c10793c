#pragma once
// What the window would hold, without a window: the option fields as
// config.kvt fills them, a chart that keeps only its axis, and dialogs whose
// boxes nobody answers. Each is safe on any thread, so the worker reads the
// settings directly instead of waking the main thread for every field.
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "chart.h"
#include "controls.h"
#include "dialogs.h"

namespace pom::rec {

class Panel final : public Controls {
public:
    // Runs after a text really changed, outside the lock, like a window's
    // change handler; what it raises, setText raises.
    using TextChanged = std::function<void(Ctl control, const std::string& text)>;
    void onTextChanged(TextChanged handler) { m_changed = std::move(handler); }

    std::string text(Ctl c) override;
    void setText(Ctl c, const std::string& t) override;
    bool checked(Ctl c) override;
    void setChecked(Ctl c, bool on) override;
    bool enabled(Ctl c) override;
    void setEnabled(Ctl c, bool on) override;
    bool visible(Ctl c) override;
    void setVisible(Ctl c, bool on) override;
    void setColours(Ctl, Colour, Colour) override {}
    Colour selectedColour() override { return m_colour; }
    void setSelectedColour(Colour colour) override { m_colour = colour; }
    void setToolTip(Ctl c, const std::string& t) override;
    std::string toolTip(Ctl c);

    // The fields config.kvt holds, taken over from another panel through
    // setText and setChecked, so the handlers see what changed.
    void takeSettings(Panel& from);

private:
    struct State {
        std::string text;
        std::string toolTip;
        bool checked = false;
        bool enabled = true;
        bool visible = true;
    };
    std::mutex m_mutex;
    std::map<Ctl, State> m_state;
    std::atomic<Colour> m_colour{0};
    TextChanged m_changed;
};

class AxisChart final : public Chart {
public:
    // Runs when the no-reading note changes, on the thread that set it.
    using NoteChanged = std::function<void(const std::string& note)>;
    void onNoteChanged(NoteChanged handler) { m_noteChanged = std::move(handler); }

    std::string title() override;
    void setTitle(const std::string& firstLine) override;
    bool bottomAutomatic() override;
    void setBottomAutomatic(bool on) override;
    double bottomMinimum() override;
    double bottomMaximum() override;
    void setBottomMinimum(double value) override;
    void setBottomMaximum(double value) override;
    // Points are counted, not kept: a service runs for months.
    void addPoint(double, double) override { ++m_points; }
    void addPoints(std::vector<ChartPoint> points) override { m_points += points.size(); }
    void clearPoints() override { m_points = 0; }
    std::size_t pointCount() override { return m_points; }
    Colour seriesColour() override { return m_colour; }
    void setSeriesColour(Colour colour) override { m_colour = colour; }
    bool seriesActive() override { return m_active; }
    void setSeriesActive(bool on) override { m_active = on; }
    void setNoReadingNote(const std::string& text) override;

private:
    std::mutex m_mutex;
    std::string m_title;
    std::string m_note;
    bool m_automatic = true;
    double m_minimum = 0;
    double m_maximum = 0;
    std::atomic<std::size_t> m_points{0};
    std::atomic<Colour> m_colour{0};
    std::atomic<bool> m_active{false};
    NoteChanged m_noteChanged;
};

// Discovery's outcome boxes are read back by the recorder from the panel,
// so a box is only remembered; an error report goes to the given sink.
class QuietDialogs final : public Dialogs {
public:
    explicit QuietDialogs(std::function<void(const std::string&)> report) : m_report(std::move(report)) {}
    void message(const std::string&, const std::string&) override {}
    void error(const std::string& text) override { m_report(text); }
    void applicationError(const std::string& text) override { m_report(text); }
    bool confirm(const std::string&, const std::string&) override { return false; }
    std::optional<std::string> openFileName() override { return std::nullopt; }
    std::optional<std::string> saveFileName() override { return std::nullopt; }
    void beep() override {}
    bool printDialog(Printer&) override { return false; }

private:
    std::function<void(const std::string&)> m_report;
};

} // namespace pom::rec

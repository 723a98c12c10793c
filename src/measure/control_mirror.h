#pragma once
// The texts and check marks of the controls as the UI thread last saw them,
// readable from any thread. The window keeps it current on every change, so
// the worker reads a setting without waking the window.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "controls.h"

namespace pom {

class ControlMirror {
public:
    void setText(Ctl control, std::string text)
    {
        std::lock_guard lock(m_mutex);
        m_texts[control] = std::move(text);
    }
    void setChecked(Ctl control, bool on)
    {
        std::lock_guard lock(m_mutex);
        m_checks[control] = on;
    }
    // Nothing for a control the window does not mirror.
    std::optional<std::string> text(Ctl control) const
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_texts.find(control);
        return it == m_texts.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::optional<bool> checked(Ctl control) const
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_checks.find(control);
        return it == m_checks.end() ? std::nullopt : std::optional<bool>(it->second);
    }

private:
    mutable std::mutex m_mutex;
    std::map<Ctl, std::string> m_texts;
    std::map<Ctl, bool> m_checks;
};

} // namespace pom

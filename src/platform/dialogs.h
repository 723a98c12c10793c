#pragma once
// Every dialog and message box goes through this seam, so tests can answer them.
#include <cstddef>
#include <optional>
#include <string>

namespace pom {

// The current printer. Only the window's layer knows what it is.
class Printer;

// A name from a save dialog with a list of filters, and which of them the
// operator chose (0 for the first).
struct ChosenFile {
    std::string name;
    std::size_t filter = 0;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Modal box with an OK button and no icon.
    virtual void message(const std::string& text, const std::string& title) = 0;
    // The error report: error icon, titled with the application title. The
    // text already has the full-stop rule applied.
    virtual void error(const std::string& text) = 0;
    // The last-resort report of an error that escaped during start-up: owned
    // by no window, titled "Application Error", error icon.
    virtual void applicationError(const std::string& text) = 0;
    // Yes/No confirmation; true only for Yes.
    virtual bool confirm(const std::string& text, const std::string& title) = 0;
    // File dialogs; nullopt when cancelled. Names are UTF-8 full paths.
    virtual std::optional<std::string> openFileName() = 0;
    virtual std::optional<std::string> saveFileName() = 0;
    // The name for a picture of the chart; by default asked as any other name.
    virtual std::optional<std::string> saveImageFileName() { return saveFileName(); }
    // The name for a CSV export: filter 0 is "CSV (*.csv)", 1 the kind for a
    // decimal-comma spreadsheet. By default asked as any other name.
    virtual std::optional<ChosenFile> saveCsvFileName()
    {
        std::optional<std::string> name = saveFileName();
        return name ? std::optional<ChosenFile>(ChosenFile{*name, 0}) : std::nullopt;
    }
    virtual void beep() = 0;
    // The print dialog; true when confirmed, and the printer is then set up
    // as the operator chose. No page range, selection or printing to a file.
    virtual bool printDialog(Printer& printer) = 0;
};

// Hands every call on to other dialogs; a wrapper overrides what it adds to.
class ForwardingDialogs : public Dialogs {
public:
    explicit ForwardingDialogs(Dialogs& dialogs) : m_dialogs(dialogs) {}

    void message(const std::string& text, const std::string& title) override
    {
        beforeAsking();
        m_dialogs.message(text, title);
    }
    void error(const std::string& text) override
    {
        beforeAsking();
        m_dialogs.error(text);
    }
    void applicationError(const std::string& text) override
    {
        beforeAsking();
        m_dialogs.applicationError(text);
    }
    bool confirm(const std::string& text, const std::string& title) override
    {
        beforeAsking();
        return m_dialogs.confirm(text, title);
    }
    std::optional<std::string> openFileName() override
    {
        beforeAsking();
        return m_dialogs.openFileName();
    }
    std::optional<std::string> saveFileName() override
    {
        beforeAsking();
        return m_dialogs.saveFileName();
    }
    std::optional<std::string> saveImageFileName() override
    {
        beforeAsking();
        return m_dialogs.saveImageFileName();
    }
    std::optional<ChosenFile> saveCsvFileName() override
    {
        beforeAsking();
        return m_dialogs.saveCsvFileName();
    }
    void beep() override { m_dialogs.beep(); }
    bool printDialog(Printer& printer) override
    {
        beforeAsking();
        return m_dialogs.printDialog(printer);
    }

protected:
    // Runs before every box or dialog is shown (not before a beep).
    virtual void beforeAsking() {}

private:
    Dialogs& m_dialogs;
};

} // namespace pom

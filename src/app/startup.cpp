#include "startup.h"

#include <QApplication>
#include <QFileInfo>
#include <memory>

#include "errors.h"
#include "folder_lock.h"
#include "raising_controls.h"
#include "settings.h"

namespace pom {

namespace {

// A step of its own, so that a failure while the window is built has a location too.
std::unique_ptr<TForm1> createForm(const FormServices& services)
{
    return std::make_unique<TForm1>(services);
}

void showForm(TForm1& form)
{
    form.show();
}

} // namespace

void LoadSettingsStep(TForm1& form)
{
    // Outside any handler: an error, a change handler's included, ends start-up.
    RaisingControls controls(form);
    LoadSettings(controls, form.state().IntervalWait);
}

std::uint32_t codeLocation(StartupStep step)
{
    return moduleOffset(reinterpret_cast<const void*>(step));
}

int runApplication(const FormServices& services, const StartupOptions& options)
{
    const std::string module = QFileInfo(QString::fromStdString(options.executablePath))
                                   .fileName()
                                   .toStdString();
    // Before anything in the folder is kept, emptied or opened; held to the end.
    FolderLock lock;
    if (!lock.take() && lock.busy()) {
        services.dialogs.error(FolderBusyMessage);
        return 1;
    }
    std::unique_ptr<TForm1> form;
    // The step under way, for the report's code location.
    const void* step = reinterpret_cast<const void*>(&createForm);
    try {
        form = createForm(services);
        step = reinterpret_cast<const void*>(options.loadSettings);
        options.loadSettings(*form);
        step = reinterpret_cast<const void*>(&showForm);
        showForm(*form);
    } catch (const std::exception& e) {
        form.reset();
        services.dialogs.applicationError(
            applicationErrorText(errorKind(e), module, moduleOffset(step), e.what()));
        return 1;
    }
    const int code = QApplication::exec();
    form.reset();
    return code;
}

} // namespace pom

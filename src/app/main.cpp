/*
 * Starts the program: builds the Qt application and its translations, then gathers dialogs, serial
 * port, clock and regional formats into services for the application run, whose result is the exit
 * code.
 */
#include <QApplication>

#include "errors.h"
#include "qt_dialogs.h"
#include "qt_translations.h"
#include "startup.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pom::installQtTranslations();
    // With argc zero there is no argv[0], so the fallback name feeds the title instead.
    const std::string executable = argc > 0 ? argv[0] : "pomiarownik";

    pom::QtDialogs dialogs(pom::applicationTitle(executable));
    const std::unique_ptr<pom::SerialPort> port = pom::makeSystemSerialPort();
    pom::SystemClock clock;
    const pom::FormServices services{dialogs, *port, clock, pom::regionalFormatsFromEnvironment()};
    return pom::runApplication(services, pom::StartupOptions{executable});
}

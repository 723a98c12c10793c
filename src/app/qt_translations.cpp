/*
 * Installs Qt's Polish catalogue at most once: the static pointer remembers a success, so later
 * calls return true without loading again.
 */
#include "qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace pom {

bool installQtTranslations()
{
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    // "qt_pl" gathers the modules' catalogues, qtbase's among them.
    if (!translator->load(QStringLiteral("qt_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // A failed load or install leaves installed null, so a later call tries again from the
        // start.
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

} // namespace pom

#pragma once
// Qt's own texts (file and print dialogs, standard buttons) in Polish.

namespace pom {

// Loads Qt's Polish translations from where Qt keeps its translations, once;
// false when they are not installed, and Qt then speaks English.
bool installQtTranslations();

} // namespace pom

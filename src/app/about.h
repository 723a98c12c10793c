#pragma once
// "O programie...": the program's name and version, then the maker.
#include "dialogs.h"

namespace pom {

void ShowAbout(Dialogs& dialogs);

} // namespace pom

/*
 * Shows the about box as one Dialogs message, with a fixed title and a text that carries the
 * build's version.
 */
#include "about.h"

#include <string>

#include "pom_version.h"

namespace pom {

namespace {

const std::string AboutTitle = "O programie... ";

// POM_VERSION must expand to a string literal, because it is joined to the literals around it at
// compile time.
const std::string AboutText = "Pomiarownik\n"
                              "Wersja " POM_VERSION "\n"
                              "TORNI Sp. z o.o.\n"
                              "ul. Przemysłowa 12\n"
                              "44-100 Gliwice\n"
                              "tel. (32) 231 00 00\n"
                              "fax (32) 231 00 01";

} // namespace

void ShowAbout(Dialogs& dialogs)
{
    dialogs.message(AboutText, AboutTitle);
}

} // namespace pom

#pragma once
// The suite's own texts in the user's language: Qt's translation catalogues
// (.qm, built by lrelease from the .ts sources in resources/translations) in
// the folder Languages beside the programs, one for the shared windows
// ("korvane_ui") and one for each program, with Qt's own texts (qtbase).
#include <QString>
#include <QStringList>

namespace kor {

// The interface language the workbench stored ("Rus", "Eng" or empty when
// there is no store or no value); read only, the store is never made or
// changed here.
QString storedLanguage();

// Installs the catalogues `names` of the language `code` ("Rus": NAME_ru.qm)
// from `folder`, and Qt's own, in place of those installed before; any other
// code removes them, so the texts are the English ones written in the code.
// True when every catalogue was found.
bool useTranslations(const QString& code, const QString& folder, const QStringList& names);

// The folder of the catalogues of an installed or built program.
QString translationsFolder();

}  // namespace kor

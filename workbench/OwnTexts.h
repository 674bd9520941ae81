#pragma once
// The texts of the controls the workbench adds to the designed ones, in
// both interface languages: the one table of them (the language files hold
// only the designed entries, workbench/Languages.*).
#include <QList>
#include <QString>

class QObject;

namespace wb {

// The captions of the controls the workbench adds to the designed ones (the
// chart commands, the cursors' entries, the tail options) in the language
// `code` ("Eng" or "Rus"), found by name under `roots` (the main window and
// the options dialog); the language files hold only the designed entries.
void showOwnTexts(const QList<QObject*>& roots, const QString& code);

// A message or word of the workbench's own (not a control's caption) in the
// language shown, through the translations installed for it.
QString ownWord(const QString& english);

}  // namespace wb

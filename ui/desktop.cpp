/*
 * Carries out the dialogs and platform calls the programs ask for, and turns thrown errors into
 * messages. Callers reach it through desktop(), which gives the object installed by setDesktop()
 * or else the built-in g_real. Both file dialogs share runFileDialog(), which translates between
 * the 1-based filter numbers of the requests and Qt's filter strings. guarded() builds on
 * failureOf() and reports through desktop(), so an installed replacement receives the errors too.
 */
#include "ui/desktop.h"

#include "core/error.h"
#include "ui/delimited_dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <exception>

namespace kor {

QStringList nameFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Steps by pairs: a last description without a pattern is dropped, and an empty filter, which
    // splits into one empty part, gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        // Qt separates the patterns of one name filter by blanks, not semicolons.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString desc = parts[i];
        // A description that already shows its patterns keeps them visible once.
        if (desc.contains(QLatin1Char('('))) out.append(QStringLiteral("%1 (%2)").arg(desc.left(desc.indexOf(QLatin1Char('('))).trimmed(), patterns));
        else out.append(QStringLiteral("%1 (%2)").arg(desc, patterns));
    }
    return out;
}

namespace {

QString applicationTitle()
{
    return QApplication::applicationDisplayName().isEmpty() ? QApplication::applicationName()
                                                            : QApplication::applicationDisplayName();
}

FileAnswer runFileDialog(QWidget* parent, const FileRequest& r, bool save)
{
    QFileDialog dlg(parent, r.title);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = nameFilters(r.filter);
    dlg.setNameFilters(filters);
    // filterIndex is 1-based, so 2 selects filters[1]; a number outside the list leaves the
    // dialog's own choice.
    if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) dlg.selectNameFilter(filters[r.filterIndex - 1]);
    if (!r.defaultSuffix.isEmpty()) dlg.setDefaultSuffix(r.defaultSuffix);
    if (!r.folder.isEmpty()) dlg.setDirectory(r.folder);
    FileAnswer a;
    // A cancelled dialog returns the default answer: not accepted, an empty path and filter 1.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return a;
    a.accepted = true;
    a.path = dlg.selectedFiles().first();
    // Finds the entry by its text, so of two identical entries the first is reported; a text not
    // in the list counts as entry 1.
    const int idx = int(filters.indexOf(dlg.selectedNameFilter()));
    a.filterIndex = idx < 0 ? 1 : idx + 1;
    return a;
}

}  // namespace

FileAnswer Desktop::openFile(QWidget* parent, const FileRequest& r) { return runFileDialog(parent, r, false); }
FileAnswer Desktop::saveFile(QWidget* parent, const FileRequest& r) { return runFileDialog(parent, r, true); }

void Desktop::message(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, applicationTitle(), text);
}

void Desktop::error(QWidget* parent, const QString& text) { QMessageBox::critical(parent, applicationTitle(), text); }

Answer Desktop::question(QWidget* parent, const QString& text, bool withCancel)
{
    auto buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel) buttons |= QMessageBox::Cancel;
    const auto b = QMessageBox::question(parent, applicationTitle(), text, buttons);
    // Any result other than Yes or No becomes Cancel, even when no Cancel button was asked for.
    return b == QMessageBox::Yes ? Answer::Yes : b == QMessageBox::No ? Answer::No : Answer::Cancel;
}

bool Desktop::chooseDelimited(QWidget* parent, const DelimitedRequest& request, DelimitedFormat* format)
{
    DelimitedImportDialog dialog(request.path, request.sample, request.guess, parent);
    // A cancel leaves *format as the caller had it.
    if (dialog.exec() != QDialog::Accepted) return false;
    *format = dialog.format();
    return true;
}

int Desktop::runModal(QDialog* dialog) { return dialog ? dialog->exec() : 0; }

QString Desktop::programFolder() { return QCoreApplication::applicationDirPath(); }

void Desktop::openUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

void Desktop::startProgram(const QString& program) { QProcess::startDetached(program, QStringList()); }

std::unique_ptr<QPrinter> Desktop::defaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Callers must test for null before they print.
    if (info.isNull()) return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

void Desktop::endProgram()
{
    // exit(), unlike quit(), leaves every event loop (a modal window's too)
    // without closing the windows first, so the main window's closing steps
    // do not run. Asked again from the main loop, for the management window
    // shown at start, before that loop runs.
    QCoreApplication::exit(0);
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

namespace {
Desktop g_real;
// Null means that g_real is in use.
Desktop* g_current = nullptr;
}  // namespace

Desktop& desktop() { return g_current ? *g_current : g_real; }

// Returns null when the real desktop was in use. Passing the returned pointer back restores the
// earlier state, so installations can be nested.
Desktop* setDesktop(Desktop* d)
{
    Desktop* old = g_current;
    g_current = d;
    return old;
}

// An empty result means success, which is why an Error without a message is given the text
// "Error". An exception of a type not caught here passes on to the caller.
QString failureOf(const std::function<void()>& f)
{
    try {
        f();
        return QString();
    } catch (const Error& e) {
        // Falls back to a fixed word, since an empty string would be taken for success by
        // guarded() and the import preview.
        return e.message().isEmpty() ? QCoreApplication::translate("kor::Error", "Error") : e.message();
    } catch (const std::bad_alloc&) {
        // Must stand before std::exception, its base class, or that handler would take it and show
        // the library's own text.
        return QCoreApplication::translate("kor::Error", "Out of memory");
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    }
}

bool guarded(QWidget* parent, const std::function<void()>& f)
{
    const QString failure = failureOf(f);
    if (failure.isEmpty()) return true;
    desktop().error(parent, failure);
    return false;
}

}  // namespace kor

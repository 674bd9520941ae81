/*
 * Provides the real file and message dialogs behind the Dialogs interface, and the switch that
 * replaces them. dialogs() returns the object set by setDialogs(), or the built-in g_real when
 * none is set. RealDialogs sends both file calls through runFileDialog(), which differs between
 * opening and saving only in mode. guarded() reports exceptions through whichever implementation
 * is in force at that moment.
 */
#include "dialogs.h"

#include "error.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <exception>

namespace kor {

QStringList nameFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Steps over description and pattern together, so "TXT|*.txt" yields "TXT (*.txt)". An
    // unpaired last part is left out.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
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
    // The same list is used below to find the chosen filter again, so it must stay exactly as
    // given to the dialog.
    dlg.setNameFilters(filters);
    // The request counts filters from 1 and the list from 0. An index out of range selects
    // nothing.
    if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) dlg.selectNameFilter(filters[r.filterIndex - 1]);
    if (!r.defaultSuffix.isEmpty()) dlg.setDefaultSuffix(r.defaultSuffix);
    FileAnswer a;
    // Both a cancelled dialog and an empty selection return the default answer, with accepted
    // false.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return a;
    a.accepted = true;
    a.path = dlg.selectedFiles().first();
    const int idx = int(filters.indexOf(dlg.selectedNameFilter()));
    // Back to counting from 1: position 2 in the list becomes 3, and a filter that is not found
    // becomes 1.
    a.filterIndex = idx < 0 ? 1 : idx + 1;
    return a;
}

class RealDialogs final : public Dialogs {
public:
    FileAnswer openFile(QWidget* parent, const FileRequest& r) override { return runFileDialog(parent, r, false); }
    FileAnswer saveFile(QWidget* parent, const FileRequest& r) override { return runFileDialog(parent, r, true); }
    void message(QWidget* parent, const QString& text) override
    {
        QMessageBox::information(parent, applicationTitle(), text);
    }
    void error(QWidget* parent, const QString& text) override
    {
        QMessageBox::critical(parent, applicationTitle(), text);
    }
    Answer question(QWidget* parent, const QString& text, bool withCancel) override
    {
        auto buttons = QMessageBox::Yes | QMessageBox::No;
        if (withCancel) buttons |= QMessageBox::Cancel;
        const auto b = QMessageBox::question(parent, applicationTitle(), text, buttons);
        // Whatever is neither Yes nor No counts as Cancel.
        return b == QMessageBox::Yes ? Answer::Yes : b == QMessageBox::No ? Answer::No : Answer::Cancel;
    }
};

RealDialogs g_real;
Dialogs* g_current = nullptr;

}  // namespace

// A set object is not owned, so it must outlive its use here or be withdrawn with
// setDialogs(nullptr).
Dialogs& dialogs() { return g_current ? *g_current : static_cast<Dialogs&>(g_real); }
void setDialogs(Dialogs* d) { g_current = d; }

bool guarded(QWidget* parent, const std::function<void()>& f)
{
    // The handlers run from the particular to the general: std::bad_alloc is itself a
    // std::exception and would otherwise lose its own text. An exception of any other type leaves
    // this function uncaught.
    try {
        f();
        return true;
    } catch (const Error& e) {
        dialogs().error(parent, e.message());
    } catch (const std::bad_alloc&) {
        dialogs().error(parent, QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        dialogs().error(parent, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

}  // namespace kor

/*
 * Puts the lines of a language file into the captions, hints and titles of the workbench's
 * windows. A LanguageFile holds the lines in memory; applyLanguage walks the flattened entry
 * table, takes the line of each target and hands both to setTarget, which finds the object by name
 * and sets its text according to its kind. Nothing is remembered between calls, so a page made
 * after one needs another call with `within` set to it. Qt's own translations take a separate
 * path, through useQtTranslation.
 */
#include "workbench/Languages.h"

#include "ui/translations.h"

#include "workbench/ProgramFiles.h"
#include "core/error.h"
#include "core/textfile.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>

namespace wb {

QString languageFilePath(const QString& code)
{
    return programFolder() + QStringLiteral("/Languages/") + code + QStringLiteral(".ln");
}

LanguageFile LanguageFile::load(const QString& code)
{
    // The path is kept with the lines because the error for a short file names it.
    const QString path = languageFilePath(code);
    return fromLines(path, kor::readTextLines(path));
}

LanguageFile LanguageFile::fromLines(const QString& path, const QStringList& lines)
{
    LanguageFile f;
    f.m_path = path;
    f.m_lines = lines;
    return f;
}

// Entries count from 0, so a file of 54 lines refuses entry 54, the last one. The reference points
// into this object's list and must not outlive it.
const QString& LanguageFile::line(int n) const
{
    if (n < 0 || n >= m_lines.size())
        throw kor::Error(QStringLiteral("The language file \"%1\" has no line %2: it holds %3 lines, %4 are needed.")
                             .arg(m_path)
                             .arg(n)
                             .arg(m_lines.size())
                             .arg(kLanguageEntries));
    return m_lines[n];
}

QString withoutMnemonic(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            // A pair is consumed whole, so the second mark is not taken for the start of a
            // mnemonic: "&Save && exit" gives "Save & exit". A single mark, even at the end of the
            // caption, is dropped.
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

namespace {

// Windows owned by a window (its dialogs) are not part of it; its menus are.
bool isOtherWindow(const QObject* o)
{
    const auto* w = qobject_cast<const QWidget*>(o);
    if (!w || !w->isWindow()) return false;
    // A menu is a window to Qt too, but of the popup type, so it passes as part of its owner. The
    // cast catches dialogs whose window flags give them some other type.
    return qobject_cast<const QDialog*>(w) || w->windowType() == Qt::Window || w->windowType() == Qt::Dialog;
}

// Searches depth first, but looks at all direct children before going below any of them, so a
// direct child wins over an object of the same name nested in an earlier sibling.
QObject* findBelow(QObject* parent, const QString& name)
{
    const QObjectList& kids = parent->children();
    for (QObject* c : kids)
        if (c->objectName() == name && !isOtherWindow(c)) return c;
    for (QObject* c : kids) {
        // Skipping the whole subtree matters because names repeat between windows: both the main
        // window and the options have a GroupBox3.
        if (isOtherWindow(c)) continue;
        if (QObject* f = findBelow(c, name)) return f;
    }
    return nullptr;
}

// One entry: its line and where its text goes, in order. A target is
// "<window>:<name>[.<part>]" with window m (main), o (options), g (management
// window), a (about box); part "hint" (an action's hint) or "title" (a file
// dialog's title); the name "caption" is the window's own caption.
struct Entry {
    // Counted from 0 and not unique: 14, 21, 23 and 24 each stand in two entries. Together the
    // entries use every line from 0 to 54.
    int line;
    const char* targets;
};

// The main window's entries with their copies into the main and management
// windows, then the about box, then the options dialog's entries.
const Entry kEntries[] = {
    {0, "m:GroupBox3"},
    {1, "m:SaveProjectasAction.hint m:SaveProjectasAction m:SaveDialog2.title"},
    {2, "m:SaveProjectAction.hint m:SaveProjectAction"},
    {3, "m:CheckBox2 m:Label18 m:CheckBox1 m:CheckBox3"},
    {4, "m:consGraph m:Button9 m:Button5 m:Button6"},
    {5, "m:GroupBox5 m:GroupBox6 m:GroupBox7 m:GroupBox8"},
    {6, "m:Button4 m:Button11 m:AbortAction m:Button7"},
    {7, "m:Button3 m:Button10 m:SSAction m:Button8"},
    {8, "m:File1"},
    {9, "m:Servise1"},
    {10, "m:Help2 m:HelpAction.hint"},
    {11, "m:Open1 g:Button1 m:OpenAction.hint"},
    {12, "m:Save1 m:SaveToBitmapAction.hint"},
    {13, "m:RadioButton1 m:RadioButton9 m:RadioButton4 m:RadioButton6"},
    {14, "m:TabSheet5 g:Button8"},
    {15, "m:RadioButton2 m:RadioButton10 m:RadioButton5 m:RadioButton7"},
    {16, "m:RadioButton3 m:RadioButton8"},
    {17, "m:Label3 m:Label17 m:Label8"},
    {18, "m:Print1 m:PrintAction.hint"},
    {19, "m:Exit1 g:Button5 m:ExitAction.hint"},
    {20, "m:Options1 o:caption m:OptionsAction.hint"},
    {21, "m:Help1 m:AboutAction.hint"},
    {22, "m:TabSheet1 g:Button6"},
    {23, "m:TabSheet2 g:Button2"},
    {24, "m:TabSheet3 g:Button4"},
    {25, "m:ClearAction"},
    {26, "m:CheckBox5"},
    {27, "m:OpenDialog1.title"},
    {28, "m:SaveDialog1.title"},
    {29, "m:OpenDialog2.title m:OpenProjectAction m:OpenProjectAction.hint"},
    {30, "m:TabSheet4 g:Button3 o:GroupBox10"},
    {31, "m:Edit7"},
    {32, "m:UndoAction"},
    {33, "m:RedoAction"},
    {45, "m:ools1"},
    {49, "m:GroupBox10 m:GroupBox11"},
    {50, "m:CheckBox4 m:CheckBox8"},
    {51, "m:CheckBox6 m:CheckBox9"},
    {52, "m:CheckBox7 m:CheckBox10"},
    {21, "a:caption"},
    {34, "o:GroupBox8"},
    {35, "o:GroupBox7"},
    {36, "o:CheckBox3"},
    {37, "o:GroupBox6 o:GroupBox14 o:GroupBox2 o:GroupBox11"},
    {38, "o:RadioButton5 o:RadioButton9 o:RadioButton1 o:RadioButton7"},
    {39, "o:RadioButton6 o:RadioButton10 o:RadioButton2 o:RadioButton8"},
    {40, "o:GroupBox1 o:GroupBox9 o:GroupBox12"},
    {41, "o:CheckBox2 o:CheckBox4 o:CheckBox5"},
    {42, "o:GroupBox3"},
    {43, "o:RadioButton3"},
    {44, "o:RadioButton4"},
    {46, "o:CheckBox6"},
    {47, "o:CheckBox7"},
    {48, "o:CheckBox8 o:CheckBox9"},
    {14, "o:GroupBox13"},
    {23, "o:GroupBox4"},
    {24, "o:GroupBox5"},
    {53, "g:caption"},
    {54, "o:CheckBox10"},
};

QWidget* windowOf(const LanguageWindows& w, QChar c)
{
    switch (c.toLatin1()) {
    case 'm': return w.main;
    case 'o': return w.options;
    case 'g': return w.management;
    case 'a': return w.about;
    default: return nullptr;
    }
}

// Sets text on one target; false when the target is not there.
bool setTarget(const LanguageWindows& windows, const QString& target, const QString& text)
{
    QWidget* win = windowOf(windows, target.at(0));
    if (!win) return true;  // that window is not part of this interface
    // Skips the window letter and the colon: "m:SaveDialog2.title" gives the name "SaveDialog2"
    // and the part "title".
    QString name = target.mid(2);
    QString part;
    if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0) {
        part = name.mid(dot + 1);
        name.truncate(dot);
    }
    // Window captions and file dialog titles belong to no page, so they count as done here rather
    // than as missing.
    if (windows.within && (name == QLatin1String("caption") || part == QLatin1String("title"))) return true;
    if (name == QLatin1String("caption")) {
        // A title bar would show the mnemonic mark as a plain character; the same goes for the
        // tips below. Menus, buttons and actions keep it, as it makes their shortcut.
        win->setWindowTitle(withoutMnemonic(text));
        return true;
    }
    if (part == QLatin1String("title")) {
        if (!windows.setDialogTitle) return false;
        windows.setDialogTitle(name, withoutMnemonic(text));
        return true;
    }
    QObject* o = nullptr;
    // With `within` set, the window letter only decides whether the target is skipped and the
    // search goes by name alone. A caller must therefore leave null the windows the page is not
    // in, or o:GroupBox3 would land on the page's own GroupBox3.
    if (windows.within) {
        // A target elsewhere in the window is not this page's.
        o = windows.within->objectName() == name ? windows.within : findBelow(windows.within, name);
        if (!o) return true;
    } else {
        o = findInWindow(win, name);
        if (!o) return false;
    }
    if (auto* a = qobject_cast<QAction*>(o)) {
        if (part == QLatin1String("hint")) {
            a->setToolTip(withoutMnemonic(text));
            a->setStatusTip(withoutMnemonic(text));
        } else {
            a->setText(text);
        }
        return true;
    }
    // Menus, group boxes, buttons and labels are all widgets, so these casts must come before the
    // general QWidget one at the end, which treats what it gets as a tab page.
    if (auto* m = qobject_cast<QMenu*>(o)) {
        m->setTitle(text);
        return true;
    }
    if (auto* g = qobject_cast<QGroupBox*>(o)) {
        g->setTitle(text);
        return true;
    }
    // Covers push buttons, check boxes and radio buttons alike.
    if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        b->setText(text);
        return true;
    }
    if (auto* l = qobject_cast<QLabel*>(o)) {
        // A language file's text is shown as written, never read as markup.
        l->setTextFormat(Qt::PlainText);
        l->setText(text);
        return true;
    }
    // A tab page: its caption is the tab's text.
    if (auto* page = qobject_cast<QWidget*>(o)) {
        // QTabWidget keeps its pages in an inner QStackedWidget, so the climb passes through
        // stacks only. Any other parent ends it, so a widget deeper inside a page does not rename
        // that page's tab.
        for (QObject* p = page->parent(); p; p = p->parent()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
                const int i = tabs->indexOf(page);
                if (i < 0) return false;
                tabs->setTabText(i, text);
                return true;
            }
            if (!qobject_cast<QStackedWidget*>(p)) break;
        }
    }
    return false;
}

}  // namespace

QList<QPair<int, QString>> languageTargets()
{
    QList<QPair<int, QString>> out;
    for (const Entry& e : kEntries)
        for (const QString& t : QString::fromLatin1(e.targets).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            out.append({e.line, t});
    return out;
}

QObject* findInWindow(QWidget* window, const QString& name)
{
    return window ? findBelow(window, name) : nullptr;
}

QStringList applyLanguage(const LanguageFile& file, const LanguageWindows& windows)
{
    QStringList missing;
    // The line is fetched before the target is looked at, so a short file throws even where the
    // window would be skipped, and the list of missing targets is then lost.
    for (const auto& [line, target] : languageTargets())
        if (!setTarget(windows, target, file.line(line))) missing.append(target);
    return missing;
}

bool useQtTranslation(const QString& code)
{
    return kor::useTranslations(code, kor::translationsFolder(), {QStringLiteral("korvane_ui"), QStringLiteral("workbench")});
}

}  // namespace wb

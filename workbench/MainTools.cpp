// The main window's help, tools, picture and printing commands, and the
// options and management window actions.
#include "MainTools.h"

#include "Main.h"
#include "Modal.h"
#include "Options.h"
#include "Unit5.h"
#include "dialogs.h"
#include "error.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTabWidget>
#include <QTimer>

namespace wb {

namespace {
Platform realPlatform()
{
    Platform p;
    p.programFolder = [] { return QCoreApplication::applicationDirPath(); };
    p.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    p.startProgram = [](const QString& program) { QProcess::startDetached(program, QStringList()); };
    p.defaultPrinter = []() -> std::unique_ptr<QPrinter> {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) return nullptr;
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    };
    // exit(), unlike quit(), leaves every event loop (a modal window's too)
    // without closing the windows first, so the main window's closing steps
    // do not run. Asked again from the main loop, for the management window
    // shown at start, before that loop runs.
    p.endProgram = [] {
        QCoreApplication::exit(0);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    };
    return p;
}

QString besideProgram(const QString& relative)
{
    return programFolder() + QLatin1Char('/') + relative;
}
}  // namespace

QString programFolder() { return platform().programFolder(); }

Platform& platform()
{
    static Platform p = realPlatform();
    return p;
}

void resetPlatform() { platform() = realPlatform(); }

QString helpPagePath(bool russian)
{
    return besideProgram(russian ? QStringLiteral("Help/Rus/KORVANE system help rus.htm")
                                 : QStringLiteral("Help/Eng/KORVANE system help eng.htm"));
}

void openHelpPage(bool russian)
{
    const QString path = helpPagePath(russian);
    if (QFileInfo(path).isFile()) platform().openUrl(QUrl::fromLocalFile(path));
}

void startSibling(const QString& fileName)
{
    const QString path = besideProgram(fileName);
    if (QFileInfo(path).isFile()) platform().startProgram(path);
}

QString pictureFileName(const QString& name, int tab)
{
    switch (tab) {
    case 1: return name + QStringLiteral(".bmp");
    case 2: return name + QStringLiteral("-Phase portait.bmp");
    case 3: return name + QStringLiteral("-Pseudo-phase portait.bmp");
    default: return QString();
    }
}

// ------------------------------------------------------------------ the main window's commands

namespace {
// The chart of a tab that is saved and printed; none on Data Base and 5 Schedules.
kor::Chart* tabChart(const TForm1& w, int tab)
{
    switch (tab) {
    case 1: return w.Chart1;
    case 2: return w.Chart2;
    case 3: return w.Chart3;
    default: return nullptr;
    }
}

const QMap<QString, QString>& designedDialogTitles()
{
    static const QMap<QString, QString> titles = {
        {QStringLiteral("OpenDialog1"), QStringLiteral("Open")},
        {QStringLiteral("SaveDialog1"), QStringLiteral("Save")},
        {QStringLiteral("OpenDialog2"), QStringLiteral("Open project")},
        {QStringLiteral("SaveDialog2"), QStringLiteral("Save project as")},
    };
    return titles;
}
}  // namespace

QString TForm1::dialogTitle(const QString& dialog) const
{
    return dialogTitles.value(dialog, designedDialogTitles().value(dialog));
}

void TForm1::setDialogTitle(const QString& dialog, const QString& title) { dialogTitles.insert(dialog, title); }

void TForm1::HelpActionExecute()
{
    // The interface is Russian when the Schedule tab's Construct says so.
    openHelpPage(consGraph->text() == QStringLiteral("Построить"));
}

void TForm1::Converter1Click() { startSibling(QStringLiteral("KORVANE_converter")); }
void TForm1::Curvestudio1Click() { startSibling(QStringLiteral("Curve_studio")); }

void TForm1::SaveToBitmapActionExecute()
{
    kor::FileRequest req;
    req.title = dialogTitle(QStringLiteral("SaveDialog1"));
    req.filter = QStringLiteral("bitmap file(*.bmp)|*.bmp");
    const kor::FileAnswer a = kor::dialogs().saveFile(this, req);
    if (!a.accepted) return;
    const int tab = PageControl1->currentIndex();
    kor::Chart* chart = tabChart(*this, tab);
    if (!chart) return;
    kor::guarded(this, [&] { chart->saveToBitmap(pictureFileName(a.path, tab)); });
}

void TForm1::PrintActionExecute()
{
    kor::Chart* chart = tabChart(*this, PageControl1->currentIndex());
    if (!chart) return;
    kor::guarded(this, [&] {
        const std::unique_ptr<QPrinter> printer = platform().defaultPrinter();
        if (!printer) throw kor::Error(QStringLiteral("There is no printer installed: the chart cannot be printed."));
        printer->setPageOrientation(QPageLayout::Landscape);
        // The schedule keeps margins of 5 % of the page; the portraits none.
        chart->print(printer.get(), chart == Chart1 ? 0.05 : 0.0);
    });
}

// ------------------------------------------------------------------ options and the management window

void TForm1::createOptionsDialog()
{
    if (!Form4) Form4 = new TForm4(*this);
}

void TForm1::createManagementWindow()
{
    if (!Form5) Form5 = new TForm5(this);
}

void TForm1::OptionsActionExecute()
{
    createOptionsDialog();
    // Centred on the main window.
    Form4->move(frameGeometry().center() - Form4->rect().center());
    runModal(Form4);
}

void TForm1::mwactionExecute()
{
    createManagementWindow();
    runModal(Form5);
}

void TForm1::readSettings() { Form4->razm(); }
void TForm1::applyLanguage(const QString& code) { Form4->landvibor(code); }
bool TForm1::managementWindowAtStart() const { return Form4 && Form4->CheckBox10->isChecked(); }
void TForm1::showManagementWindow()
{
    // The first show runs before the main window is on screen; the
    // management window comes up over it once it is there.
    QTimer::singleShot(0, this, [this] { mwactionExecute(); });
}

void TForm1::writeSettings()
{
    if (Form4) Form4->writeSettings();
}

void TForm1::freeDialogs()
{
    delete Form4;
    Form4 = nullptr;
    delete Form5;
    Form5 = nullptr;
}

void TForm1::setLanguageGroupEnabled(bool on)
{
    if (Form4) Form4->GroupBox3->setEnabled(on);
}

// The portrait tabs' "Fat portait" boxes choose Fat or Thin in the options; a
// choice already made is not made again, so box and choice never chase each
// other.
void TForm1::CheckBox4Click()
{
    if (!Form4) return;
    QRadioButton* wanted = CheckBox4->isChecked() ? Form4->RadioButton6 : Form4->RadioButton5;
    if (!wanted->isChecked()) wanted->setChecked(true);
}

void TForm1::CheckBox8Click()
{
    if (!Form4) return;
    QRadioButton* wanted = CheckBox8->isChecked() ? Form4->RadioButton8 : Form4->RadioButton7;
    if (!wanted->isChecked()) wanted->setChecked(true);
}

}  // namespace wb

// The main window's help, tools, picture and printing commands, and the
// options dialog and management window it owns.
#include "workbench/AccessibleNames.h"
#include "workbench/MainWindow.h"

#include "workbench/ChartCommands.h"
#include "workbench/OwnTexts.h"
#include "workbench/ManagementWindow.h"
#include "workbench/OptionsDialog.h"
#include "workbench/PhasePage.h"
#include "workbench/ProgramFiles.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "workbench/FrequencyPage.h"
#include "ui/desktop.h"
#include "core/error.h"

#include <QCoreApplication>
#include <QAction>
#include <QPrinter>
#include <QTabWidget>
#include <QTimer>

namespace wb {

// ------------------------------------------------------------------ the main window's commands

namespace {
// The chart of a tab that is printed; none on Data Base and 5 Schedules.
kor::Chart* tabChart(const MainWindow& w, int tab)
{
    switch (tab) {
    case 1: return w.schedulePage()->mainChart();
    case 2: return w.phasePage()->mainChart();
    case 3: return w.pseudoPhasePage()->mainChart();
    case 5: return spectrumChart(w.spectrumPage());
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

QString MainWindow::dialogTitle(const QString& dialog) const
{
    return m_dialogTitles.value(dialog, designedDialogTitles().value(dialog));
}

void MainWindow::setDialogTitle(const QString& dialog, const QString& title) { m_dialogTitles.insert(dialog, title); }

void MainWindow::HelpActionExecute()
{
    // The interface is Russian when the Schedule tab's Construct says so.
    openHelpPage(m_schedule->constructCaption() == QStringLiteral("Построить"));
}

void MainWindow::Converter1Click() { startSibling(QStringLiteral("KORVANE_converter")); }
void MainWindow::Curvestudio1Click() { startSibling(QStringLiteral("Curve_studio")); }

void MainWindow::SaveToBitmapActionExecute() { saveTabPicture(*this); }

void MainWindow::PrintActionExecute()
{
    kor::Chart* chart = tabChart(*this, PageControl1->currentIndex());
    if (!chart) return;
    kor::guarded(this, [&] {
        const std::unique_ptr<QPrinter> printer = kor::desktop().defaultPrinter();
        if (!printer)
            throw kor::Error(ownWord(QStringLiteral("There is no printer installed: the chart cannot be printed.")));
        printer->setPageOrientation(QPageLayout::Landscape);
        // The schedule keeps margins of 5 % of the page; the portraits none.
        chart->pictures().print(printer.get(), chart == m_schedule->mainChart() ? 0.05 : 0.0);
    });
}

// ------------------------------------------------------------------ options and the management window

void MainWindow::createOptionsDialog()
{
    if (!Form4) Form4 = new OptionsDialog(*this);
}

void MainWindow::createManagementWindow()
{
    if (!Form5) {
        Form5 = new ManagementWindow(OpenAction, PageControl1);
        Form5->setDrops([this](const QMimeData* m) { return dropAllowed(m); },
                        [this](const QMimeData* m) { openDropped(m); });
        nameControls(Form5);
    }
}

void MainWindow::OptionsActionExecute()
{
    createOptionsDialog();
    // Centred on the main window.
    Form4->move(frameGeometry().center() - Form4->rect().center());
    kor::desktop().runModal(Form4);
}

void MainWindow::mwactionExecute()
{
    createManagementWindow();
    kor::desktop().runModal(Form5);
}

void MainWindow::readSettings() { Form4->readSettings(); }
void MainWindow::applyLanguage(const QString& code) { Form4->applyLanguage(code); }
bool MainWindow::managementWindowAtStart() const { return Form4 && Form4->CheckBox10->isChecked(); }
void MainWindow::showManagementWindow()
{
    // The first show runs before the main window is on screen; the
    // management window comes up over it once it is there.
    QTimer::singleShot(0, this, [this] { mwactionExecute(); });
}

void MainWindow::writeSettings()
{
    if (Form4) Form4->writeSettings();
}

void MainWindow::freeDialogs()
{
    delete Form4;
    Form4 = nullptr;
    delete Form5;
    Form5 = nullptr;
}

void MainWindow::setLanguageGroupEnabled(bool on)
{
    if (Form4) Form4->GroupBox3->setEnabled(on);
}

}  // namespace wb

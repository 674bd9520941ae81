#include "Main.h"

#include "Options.h"
#include "Unit5.h"
#include "chart.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

namespace wb {

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("\"KORVANE\" system"));
    setMinimumSize(800, 500);
    resize(934, 657);
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    PageControl1 = new QTabWidget(this);
    setCentralWidget(PageControl1);
    QWidget* pages[5];
    for (int i = 0; i < 5; ++i) {
        pages[i] = new QWidget;
        pages[i]->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        PageControl1->addTab(pages[i], QStringLiteral("Page %1").arg(i));
    }
    kor::Chart** charts[] = {&Chart1, &Chart2, &Chart3, &Chart4, &Chart5, &Chart6, &Chart7, &Chart8, &Chart9, &Chart10};
    const int page[] = {1, 2, 3, 4, 4, 4, 4, 4, 2, 3};
    for (int i = 0; i < 10; ++i) {
        *charts[i] = new kor::Chart(pages[page[i]]);
        (*charts[i])->setObjectName(QStringLiteral("Chart%1").arg(i + 1));
        for (int s = 0; s < (i == 0 ? 6 : 5); ++s) (*charts[i])->addSeries(QStringLiteral("S%1").arg(s), Qt::red);
    }
    Chart1->setLegendVisible(true);
    Chart9->hide();
    Chart10->hide();
    Label20 = new QLabel(QStringLiteral("T= 0 s."), pages[4]);
    GroupBox10 = new QGroupBox(pages[2]);
    GroupBox10->hide();
    GroupBox11 = new QGroupBox(pages[3]);
    GroupBox11->hide();
    CheckBox4 = new QCheckBox(GroupBox10);
    CheckBox8 = new QCheckBox(GroupBox11);
    consGraph = new QPushButton(QStringLiteral("Construct"), pages[1]);
    consGraph->setObjectName(QStringLiteral("consGraph"));
    OpenAction = new QAction(QStringLiteral("&Open data base"), this);
    Form4 = new TForm4(this);
    Form5 = new TForm5(this);
}

TForm1::~TForm1()
{
    delete Form4;
    delete Form5;
}

QWidget* TForm1::managementWindow() const { return Form5; }

}  // namespace wb

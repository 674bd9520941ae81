// The clock of the constructions, an option of our own: a typed sample
// interval or a time column (checked to rise, falling back to the interval
// when it cannot give the time), kept in the store only when it is not the
// designed 0.5 s; the T labels, the readout, the curves' export and the
// derivative per second follow it; and the numbers of the time axis.
#include "workbench/CurveSources.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/MainWindow.h"
#include "workbench/OptionsDialog.h"
#include "workbench/PhasePage.h"
#include "workbench/SchedulePage.h"
#include "tests/common/fake_desktop.h"
#include "tests/common/test_util.h"
#include "tests/workbench/test_options_support.h"
#include "ui/chart.h"
#include "ui/curves_csv.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <qcustomplot.h>

using kor::test::writeTemp;

namespace {

class TimeBase : public ::testing::Test {
protected:
    wbtest::StoreScope store;
    kor::FakeDesktop dialogs;
    QTemporaryDir dir;
    kor::test::LocaleScope locale{kor::test::commaLocale()};
    wb::MainWindow w;
    wb::OptionsDialog& o = *w.optionsDialog();

    // T: 0, 0,1, 0,3, 0,6 (rising, uneven); Y: 1, 4, 9, 16; Back: falls.
    void SetUp() override
    {
        const QList<QStringList> columns{{"T", "0", "0,1", "0,3", "0,6"},
                                         {"Y", "1", "4", "9", "16"},
                                         {"Back", "3", "2", "1", "0"}};
        dialogs.answerFile(writeTemp(dir, QStringLiteral("t.kvb"), kor::test::dataBaseBytes(columns, 5)), 2);
        w.menuAction("OpenAction")->trigger();
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    }
    void typeInterval(const QString& text)
    {
        o.TimeIntervalEdit->setText(text);
        emit o.TimeIntervalEdit->editingFinished();
    }
    void chooseColumn(const QString& name)
    {
        o.refreshTimeColumns();
        o.TimeColumnBox->setCurrentIndex(o.TimeColumnBox->findText(name));
        if (o.TimeColumnRadio->isChecked()) emit o.TimeColumnBox->activated(o.TimeColumnBox->currentIndex());
        else o.TimeColumnRadio->setChecked(true);
    }
    // The schedule of Y, raw or by least squares with its derivative.
    kor::Chart* construct(bool derivative = false)
    {
        wb::SchedulePage* s = w.schedulePage();
        s->ComboBox1->setCurrentIndex(1);
        (derivative ? s->RadioButton1 : s->RadioButton3)->setChecked(true);
        s->UpDown2->setPosition(1);
        s->CheckBox5->setChecked(derivative);
        s->consGraph->click();
        return s->Chart1;
    }
};

}  // namespace

TEST_F(TimeBase, TypedIntervalLabelsReadoutExportAndStore)
{
    // The designed clock: whole seconds, as designed.
    kor::Chart* chart = construct();
    EXPECT_EQ(w.schedulePage()->Label5->text(), QStringLiteral("T= 1 s."));
    EXPECT_DOUBLE_EQ(chart->store().drawnPointOf(0, 3, false).time, 1.5);

    typeInterval(QStringLiteral("0,001"));
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(w.timeChoice().interval, 0.001);
    w.menuAction("ClearAction")->trigger();
    chart = construct(true);
    EXPECT_EQ(w.schedulePage()->Label5->text(), QStringLiteral("T= 0,003 s."));
    const kor::DrawnPoint p = chart->store().drawnPointOf(0, 3, false);
    EXPECT_DOUBLE_EQ(p.time, 0.003);
    // Least squares of degree 1 through 1, 4, 9, 16: a slope of 5 a sample, 5000 per second.
    EXPECT_NEAR(p.value, 5000, 1e-6);
    EXPECT_TRUE(chart->interaction().readoutText({0, 3}).contains(QStringLiteral("T= 0,003 s"))) << chart->interaction().readoutText({0, 3}).toStdString();
    const QByteArray csv = kor::curvesCsv(wb::drawnCurves({chart}), QLatin1Char(','));
    EXPECT_TRUE(csv.contains("\r\n0,003;")) << csv.toStdString();

    // A typed text that is no number above zero is told and changes nothing.
    for (const char* bad : {"0", "-1", "x", ""}) {
        dialogs.errors.clear();
        typeInterval(QString::fromLatin1(bad));
        EXPECT_EQ(dialogs.errors.size(), 1) << bad;
        EXPECT_EQ(w.timeChoice().interval, 0.001);
        EXPECT_EQ(o.TimeIntervalEdit->text(), QStringLiteral("0,001"));
    }

    // Stored with a point, read back; the designed value leaves no key.
    store.create({{"Languages", "Eng"}});
    o.writeSettings();
    EXPECT_EQ(store.raw(QStringLiteral("TimeInterval")).toString(), QStringLiteral("0.001"));
    EXPECT_FALSE(store.keys().contains(QStringLiteral("TimeColumn")));
    w.timeChoice() = {};
    o.readSettings();
    EXPECT_EQ(w.timeChoice().interval, 0.001);
    EXPECT_EQ(o.TimeIntervalEdit->text(), QStringLiteral("0,001"));
    typeInterval(QStringLiteral("0.5"));
    o.writeSettings();
    EXPECT_FALSE(store.keys().contains(QStringLiteral("TimeInterval")));
}

TEST_F(TimeBase, TimeColumnCheckedToRiseAndFallingBack)
{
    // A column that falls is refused when chosen: the interval stays.
    chooseColumn(QStringLiteral("Back"));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("must rise"))) << dialogs.errors[0].toStdString();
    EXPECT_TRUE(o.TimeIntervalRadio->isChecked());
    EXPECT_TRUE(w.timeChoice().column.isEmpty());

    dialogs.errors.clear();
    chooseColumn(QStringLiteral("T"));
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(w.timeChoice().column, QStringLiteral("T"));
    kor::Chart* chart = construct();
    EXPECT_EQ(w.schedulePage()->Label5->text(), QStringLiteral("T= 0,6 s."));
    EXPECT_DOUBLE_EQ(chart->store().drawnPointOf(0, 2, false).time, 0.3);

    // Another table without the column: the interval, told in the status bar.
    const QList<QStringList> other{{"U", "1", "2", "3"}, {"Y", "5", "6", "7"}};
    dialogs.answerFile(writeTemp(dir, QStringLiteral("u.kvb"), kor::test::dataBaseBytes(other, 4)), 2);
    w.menuAction("OpenAction")->trigger();
    chart = construct();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_TRUE(w.statusBar()->currentMessage().contains(QStringLiteral("\"T\""))) << w.statusBar()->currentMessage().toStdString();
    EXPECT_EQ(w.schedulePage()->Label5->text(), QStringLiteral("T= 1 s."));
    // The choice is kept for a table that has it.
    EXPECT_EQ(w.timeChoice().column, QStringLiteral("T"));
    store.create({{"Languages", "Eng"}});
    o.writeSettings();
    EXPECT_EQ(store.raw(QStringLiteral("TimeColumn")).toString(), QStringLiteral("T"));
}

// The numbers of the time axis: off, the chart is drawn as it was; on, an
// axis below the plot counts the seconds of the construction's clock.
TEST_F(TimeBase, NumbersOnTheTimeAxis)
{
    typeInterval(QStringLiteral("0,25"));
    kor::Chart* chart = construct();
    w.show();
    QTest::qWait(50);
    chart->replotNow(true);
    const QImage before = chart->pictures().toImage();
    chart->replotNow(true);
    ASSERT_EQ(chart->pictures().toImage(), before);
    o.TimeAxisNumbersCheck->setChecked(true);
    ASSERT_TRUE(chart->drawing().bottomTimeNumbers());
    chart->replotNow(true);
    EXPECT_NE(chart->pictures().toImage(), before);
    QCPAxis* numbers = chart->plot()->axisRect()->axes(QCPAxis::atBottom).value(1);
    ASSERT_TRUE(numbers);
    // X runs 0 .. 1 over the four samples, 0,75 s.
    EXPECT_DOUBLE_EQ(numbers->range().upper - numbers->range().lower, 0.75 * (chart->drawing().viewBottomMax() - chart->drawing().viewBottomMin()));
    // The five schedules made later take the option too.
    EXPECT_TRUE(w.fiveSchedulesPage()->fiveCharts().front()->drawing().bottomTimeNumbers());
    o.TimeAxisNumbersCheck->setChecked(false);
    chart->replotNow(true);
    EXPECT_EQ(chart->pictures().toImage(), before);
}

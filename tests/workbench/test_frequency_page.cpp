// The Spectrum tab: a known sine's frequency and amplitude,
// Welch's density and the filters, the statistics and their copy, the
// Russian texts, and a refusal that leaves the chart as it was.
#include "workbench/ChartCommands.h"
#include "workbench/MainWindow.h"
#include "workbench/OptionsDialog.h"
#include "workbench/OwnTexts.h"
#include "workbench/FrequencyPage.h"
#include "tests/common/fake_desktop.h"
#include "tests/common/test_util.h"
#include "tests/workbench/test_options_support.h"
#include "ui/chart.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QTableWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>

using kor::test::writeTemp;

namespace {

class SpectrumTab : public ::testing::Test {
protected:
    wbtest::ProgramScope dialogs;  // the language files and translations beside the program
    QTemporaryDir dir;
    kor::test::LocaleScope locale{kor::test::commaLocale()};
    wb::MainWindow w;
    wb::FrequencyPage* page = nullptr;

    // A data base of the times and 64 samples of 3 + 2 sin(2 pi 12,5 t + 0,3)
    // 0,01 s apart, opened through the dialog, and the spectrum tab shown.
    void SetUp() override
    {
        QList<QStringList> columns{{"T"}, {"Sine"}};
        for (int j = 0; j < 64; ++j) {
            columns[0] << QString::number(j * 0.01, 'g', 17).replace('.', ',');
            columns[1] << QString::number(3 + 2 * std::sin(2 * M_PI * 8 * j / 64.0 + 0.3), 'g', 17).replace('.', ',');
        }
        dialogs.answerFile(writeTemp(dir, QStringLiteral("s.kvb"), kor::test::dataBaseBytes(columns, 65)), 2);
        w.menuAction("OpenAction")->trigger();
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
        w.show();
        w.tabs()->setCurrentIndex(5);
        page = w.spectrumPage();
        ASSERT_TRUE(page->made());
        page->SpectrumColumn->setCurrentIndex(1);
        page->SpectrumInterval->setValue(0.01);
    }

    kor::ChartSeries* series() { return page->SpectrumChart->series(0); }
};

}  // namespace

TEST_F(SpectrumTab, KnownSineByIntervalOrTimeColumnAndItsStatistics)
{
    EXPECT_EQ(page->SpectrumColumn->count(), 2);
    EXPECT_EQ(page->SpectrumTimeColumn->count(), 3);  // "(interval)" and the two columns
    for (int time : {0, 1}) {
        SCOPED_TRACE(time);
        page->SpectrumTimeColumn->setCurrentIndex(time);
        page->SpectrumConstruct->click();
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
        ASSERT_EQ(series()->count(), 33);
        EXPECT_NEAR(series()->x(8), 12.5, 1e-9);
        EXPECT_NEAR(series()->y(8), 2, 1e-9);
        EXPECT_EQ(page->SpectrumPeak->text(), QStringLiteral("Peak: 12,5 Hz, 2"));
        EXPECT_EQ(series()->title(), QStringLiteral("Sine"));
    }
    const QString stats = page->statistics();
    EXPECT_TRUE(stats.contains(QStringLiteral("Count\t64\t64\n"))) << stats.toStdString();
    EXPECT_TRUE(stats.contains(QStringLiteral("Dominant frequency, Hz\t12,5\t12,5\n"))) << stats.toStdString();
    page->SpectrumCopy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), stats);
    // The table shows the same figures, to six digits.
    EXPECT_EQ(page->SpectrumStatistics->item(0, 0)->text(), QStringLiteral("64"));
    EXPECT_EQ(page->SpectrumStatistics->item(8, 1)->text(), QStringLiteral("12,5"));
}

TEST_F(SpectrumTab, WelchFiltersAndDecibels)
{
    page->SpectrumWelch->setChecked(true);
    EXPECT_TRUE(page->SpectrumSegment->isEnabled());
    page->SpectrumSegment->setValue(16);
    page->SpectrumConstruct->click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(series()->count(), 9);
    EXPECT_TRUE(page->SpectrumPeak->text().startsWith(QStringLiteral("Peak: 12,5 Hz")))
        << page->SpectrumPeak->text().toStdString();

    // A moving average of 3 lowers the tone: 2 (1 + 2 cos(2 pi 8/64)) / 3.
    page->SpectrumWelch->setChecked(false);
    page->SpectrumSmoothing->setCurrentIndex(3);
    page->SpectrumParameter->setValue(3);
    page->SpectrumDecibels->setChecked(true);
    page->SpectrumConstruct->click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(series()->title(), QStringLiteral("Sine-M3"));
    const double expected = 2 * (1 + 2 * std::cos(2 * M_PI * 8 / 64)) / 3;
    // The edges keep their samples, so the tone's bin is near, not exactly, that.
    EXPECT_NEAR(series()->y(8), 20 * std::log10(expected), 0.2);

    // Savitzky-Golay and the low-pass take their second parameter.
    page->SpectrumSmoothing->setCurrentIndex(5);
    EXPECT_TRUE(page->SpectrumSecond->isEnabled());
    page->SpectrumParameter->setValue(7);
    page->SpectrumSecond->setValue(2);
    page->SpectrumConstruct->click();
    EXPECT_EQ(series()->title(), QStringLiteral("Sine-SG7.2"));
    page->SpectrumSmoothing->setCurrentIndex(6);
    page->SpectrumParameter->setValue(4);
    page->SpectrumSecond->setValue(20);
    page->SpectrumConstruct->click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(series()->title(), QStringLiteral("Sine-LP4.20"));
}

// A cut-off above half the sampling rate is refused in a message; the chart
// keeps what it showed.
TEST_F(SpectrumTab, RefusalLeavesTheChart)
{
    page->SpectrumConstruct->click();
    ASSERT_EQ(series()->count(), 33);
    page->SpectrumSmoothing->setCurrentIndex(6);
    page->SpectrumParameter->setValue(2);
    page->SpectrumSecond->setValue(60);
    page->SpectrumConstruct->click();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("below 50 Hz"))) << dialogs.errors[0].toStdString();
    EXPECT_EQ(series()->count(), 33);
    EXPECT_EQ(series()->title(), QStringLiteral("Sine"));
}

// The language chosen in the options while the tab is shown.
TEST_F(SpectrumTab, RussianTexts)
{
    w.language() = QStringLiteral("Rus");  // as the language's switch sets it
    w.optionsDialog()->applyLanguage(w.language());
    EXPECT_EQ(w.tabs()->tabText(5), QStringLiteral("Спектр"));
    EXPECT_EQ(page->SpectrumSmoothing->itemText(2), QStringLiteral("Сплайн"));
    EXPECT_EQ(page->SpectrumLogFrequency->text(), QStringLiteral("Логарифмическая частота"));
    EXPECT_EQ(page->SpectrumConstruct->text(), QStringLiteral("Построить"));
    EXPECT_EQ(page->SpectrumWindow->itemText(1), QStringLiteral("Ханна"));
    page->SpectrumConstruct->click();
    EXPECT_EQ(page->SpectrumPeak->text(), QStringLiteral("Пик: 12,5 Гц, 2"));
    EXPECT_TRUE(page->statistics().startsWith(QStringLiteral("\tСтолбец\tКривая\nКоличество\t64")))
        << page->statistics().toStdString();
    EXPECT_EQ(page->SpectrumStatistics->verticalHeaderItem(0)->text(), QStringLiteral("Количество"));
    w.language() = QStringLiteral("Eng");
    w.optionsDialog()->applyLanguage(w.language());
    EXPECT_EQ(page->SpectrumConstruct->text(), QStringLiteral("Construct"));
}

// Export curves writes the spectrum's CSV, Save as a picture its chart.
TEST_F(SpectrumTab, ExportAndPictureOfTheTab)
{
    auto* exportCurves = w.findChild<QAction*>(QStringLiteral("ExportCurvesAction"));
    ASSERT_TRUE(exportCurves);
    exportCurves->trigger();
    EXPECT_EQ(dialogs.messages.size(), 1);  // nothing drawn yet
    page->SpectrumConstruct->click();
    const QString csv = dir.filePath(QStringLiteral("spectrum.csv"));
    dialogs.answerFile(csv);
    exportCurves->trigger();
    const QByteArray bytes = kor::test::readAll(csv);
    EXPECT_TRUE(bytes.startsWith("Frequency (Hz);Amplitude\r\n0;3\r\n")) << bytes.left(80).toStdString();
    EXPECT_EQ(bytes.count('\n'), 34);

    const QString png = dir.filePath(QStringLiteral("spectrum.png"));
    dialogs.answerFile(png, 2);
    w.menuAction("SaveToBitmapAction")->trigger();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    const QImage image(dir.filePath(QStringLiteral("spectrum-Spectrum.png")));
    EXPECT_FALSE(image.isNull());
}

// The spline among the smoothings: its points a fiftieth of the interval
// apart, so the tone stays at its frequency; the logarithmic frequency axis
// draws the bins above 0 Hz at log10 of their frequency and tells the
// frequency in the readout.
TEST_F(SpectrumTab, SplineAndLogarithmicFrequency)
{
    page->SpectrumSmoothing->setCurrentIndex(2);
    EXPECT_FALSE(page->SpectrumParameter->isEnabled());
    page->SpectrumConstruct->click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(series()->title(), QStringLiteral("Sine-S"));
    EXPECT_TRUE(page->SpectrumPeak->text().startsWith(QStringLiteral("Peak: 12,"))) << page->SpectrumPeak->text().toStdString();
    EXPECT_NEAR(page->spectrum().frequency[1], 1 / (0.01 / 50 * double(page->spectrum().frequency.size() * 2 - 2)), 1e-6);

    page->SpectrumSmoothing->setCurrentIndex(0);
    page->SpectrumLogFrequency->setChecked(true);
    page->SpectrumConstruct->click();
    ASSERT_EQ(series()->count(), 32);  // bin 0 has no place on it
    EXPECT_NEAR(series()->x(7), std::log10(12.5), 1e-12);
    EXPECT_NEAR(page->SpectrumChart->drawing().bottomMin(), std::log10(100.0 / 64), 1e-12);
    EXPECT_TRUE(page->SpectrumChart->interaction().readoutText({0, 7}).contains(QStringLiteral("X= 12,5"))) << page->SpectrumChart->interaction().readoutText({0, 7}).toStdString();
    page->SpectrumLogFrequency->setChecked(false);
    page->SpectrumConstruct->click();
    EXPECT_EQ(series()->count(), 33);
    EXPECT_TRUE(page->SpectrumChart->interaction().readoutText({0, 8}).contains(QStringLiteral("X= 12,5")));
}

// A spline over more numbers than it can take is refused with its message.
TEST_F(SpectrumTab, SplineLimitIsTold)
{
    QList<QStringList> columns{{"Long"}};
    for (int j = 0; j < kor::kMaxSplineSamples + 1; ++j) columns[0] << QString::number(j % 7);
    dialogs.answerFile(writeTemp(dir, QStringLiteral("long.kvb"), kor::test::dataBaseBytes(columns, kor::kMaxSplineSamples + 2)), 2);
    w.menuAction("OpenAction")->trigger();
    w.tabs()->setCurrentIndex(5);
    page->SpectrumColumn->setCurrentIndex(0);
    page->SpectrumSmoothing->setCurrentIndex(2);
    page->SpectrumConstruct->click();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("A spline can be drawn over at most"))) << dialogs.errors[0].toStdString();
}

// The options' clock is where the tab's interval and time column start.
TEST_F(SpectrumTab, FollowsTheOptionsClock)
{
    w.optionsDialog()->TimeIntervalEdit->setText(QStringLiteral("0,02"));
    emit w.optionsDialog()->TimeIntervalEdit->editingFinished();
    EXPECT_DOUBLE_EQ(page->SpectrumInterval->value(), 0.02);
    w.optionsDialog()->refreshTimeColumns();  // as showing the dialog does
    w.optionsDialog()->TimeColumnBox->setCurrentIndex(0);
    w.optionsDialog()->TimeColumnRadio->setChecked(true);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(w.timeChoice().column, QStringLiteral("T"));
    EXPECT_EQ(page->SpectrumTimeColumn->currentIndex(), 1);
    page->SpectrumConstruct->click();
    EXPECT_EQ(page->SpectrumPeak->text(), QStringLiteral("Peak: 12,5 Hz, 2"));
}

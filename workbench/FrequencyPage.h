#pragma once
// The "Spectrum" tab, the last of the window: the amplitude spectrum of a column
// (raw, least squares or one of the filters) by FFT with a window, or Welch's
// power spectral density, on linear or decibel values; the peak, the chart's
// readout and cursors, and the statistics of the column and of the curve
// spectrum was taken of, copyable as text (the readout and the cursors are
// the status bar's, as on every chart). Its texts come from the
// translations, as every page's do. The interval and time column start from
// the options' clock and follow it when it changes.
#include "workbench/TabPage.h"

#include "core/analysis.h"
#include "core/fourier.h"
#include "core/statistics.h"
#include "core/timebase.h"

#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QTableWidget;
class QPushButton;
class QSpinBox;

namespace kor {
class Chart;
class DataTable;
}  // namespace kor

namespace wb {

class FrequencyPage;

// What the page reads from the window it sits in: the data table and the
// interface language ("Rus", "Eng" or empty).
struct SpectrumSources {
    std::function<const kor::DataTable&()> table;
    std::function<QString()> language;
};

// Draws a spectrum (its values, or their decibels) as the one series of a
// chart, its title in the legend, dashed grids; the axes from 0 Hz to the last bin and from
// 0 (or 200 dB below the peak) to the largest value.
// With logFrequency the frequency axis is logarithmic: the bins above 0 Hz,
// the axis labelled with frequencies at the decades.
void drawSpectrum(kor::Chart& chart, const kor::Spectrum& s, const kor::TArray& values, const QString& title,
                  bool decibels, bool logFrequency = false);

// The CSV of a spectrum: a header line, then the frequency in Hz and the
// value (amplitude, density, or their decibels) of each bin, in the general
// number format with `separator`, ';' between them where it is the comma and
// ',' otherwise, CR LF after each line.
QByteArray spectrumCsv(const kor::Spectrum& s, const kor::TArray& values, bool decibels, QChar separator);

// The spectrum tab's chart once the page is made, else none: what Save as a
// picture, Copy chart and Print take on that tab.
kor::Chart* spectrumChart(const FrequencyPage* page);
// What Export curves writes on the spectrum tab: the CSV of what it drew
// (empty when nothing is drawn).
QByteArray drawnSpectrumCsv(const FrequencyPage* page);

class FrequencyPage : public TabPage {
    Q_OBJECT
public:
    FrequencyPage(SpectrumSources sources, QWidget* parent);

    QComboBox* SpectrumColumn = nullptr;
    QComboBox* SpectrumSmoothing = nullptr;    // No, LSM, Spline, moving average, median, Savitzky-Golay, low-pass
    QSpinBox* SpectrumParameter = nullptr;     // degree, window or order
    QDoubleSpinBox* SpectrumSecond = nullptr;  // the Savitzky-Golay order or the cut-off in Hz
    QComboBox* SpectrumWindow = nullptr;       // rectangular, Hann, Hamming, Blackman-Harris
    QCheckBox* SpectrumWelch = nullptr;
    QSpinBox* SpectrumSegment = nullptr;
    QCheckBox* SpectrumDecibels = nullptr;
    QCheckBox* SpectrumLogFrequency = nullptr;  // the frequency axis logarithmic
    QDoubleSpinBox* SpectrumInterval = nullptr;  // seconds between samples
    QComboBox* SpectrumTimeColumn = nullptr;     // "(interval)" or a column of times
    QPushButton* SpectrumConstruct = nullptr;
    kor::Chart* SpectrumChart = nullptr;
    QLabel* SpectrumPeak = nullptr;
    QTableWidget* SpectrumStatistics = nullptr;  // the figures of the column and of the curve
    QPushButton* SpectrumCopy = nullptr;

    // Draws the spectrum the controls choose; a refusal is told in a message
    // box and leaves the chart as it was.
    void SpectrumConstructClick();
    // Puts the statistics text on the clipboard.
    void SpectrumCopyClick();
    // The column lists filled again from the table (when it changed).
    void refreshColumns();
    // The texts in the window's language.
    void retranslate();
    // The options' clock: the interval and time column the tab starts from.
    void followTime(const kor::TimeChoice& time);

    // What the last construction drew, and its statistics as text.
    const kor::Spectrum& spectrum() const { return m_spectrum; }
    const QString& statistics() const { return m_statistics; }
    // The values drawn (the spectrum's or their decibels), and whether in decibels.
    const kor::TArray& shown() const { return m_shown; }
    bool decibels() const { return m_decibels; }

    void setVisible(bool visible) override;

protected:
    void makeControls() override;

private:
    bool russian() const;
    void showTimeChoice();
    void smoothingChanged();
    // The curve the spectrum is taken of, its title suffix set.
    // perSample: the curve's points a sample interval (the spline's 50).
    kor::TArray curveOf(const kor::TArray& samples, const kor::TimeBase& time, QString* suffix, int* perSample);
    kor::TimeBase timeBase(int samples) const;

    SpectrumSources m_sources;
    kor::TimeChoice m_time;
    kor::Spectrum m_spectrum;
    QString m_statistics;
    kor::TArray m_shown;
    bool m_decibels = false;
    QStringList m_columns;
    QLabel* m_labels[8] = {};
};

}  // namespace wb

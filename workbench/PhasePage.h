#pragma once
// The "Phase portrait" tab (TabSheet3): Construct (drawn at once or as a
// run), its tick (Timer2Timer), Stop, Abort and the end of a run; the
// "Properties" group of the second chart (Chart9).
//
// A run takes the Construct buttons of every tab, Undo, Redo and the two Open
// commands away for as long as it goes, so nothing recomputes the shared
// curves or moves the point cursor under it; its ticks draw st's
// least-squares or spline curves into this tab's series only.
#include "workbench/PageValues.h"
#include "workbench/PageParts.h"
#include "workbench/PageContext.h"
#include "workbench/TabPage.h"
#include "workbench/RunControls.h"
#include "workbench/Widgets.h"
#include "ui/chart.h"
#include "core/project.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

class QProgressBar;
class QSlider;
class QTimer;

namespace wb {


class PhasePage : public TabPage, public SmoothingControls {
    Q_OBJECT
public:
    PhasePage(PageContext& context, QWidget* parent);

    QComboBox* ComboBox2 = nullptr;
    QGroupBox* GroupBox6 = nullptr;        // "Smoothing"
    QRadioButton* RadioButton4 = nullptr;  // "LSM"
    QRadioButton* RadioButton5 = nullptr;  // "Spline"
    QGroupBox* GroupBox1 = nullptr;        // the Construct group, 94 / 142 high
    QPushButton* Button5 = nullptr;        // Construct
    QPushButton* Button3 = nullptr;        // Stop
    QPushButton* Button4 = nullptr;        // Abort
    QLabel* Label3 = nullptr;              // "LSM degree"
    QLabel* Label13 = nullptr;
    TUpDown* UpDown3 = nullptr;
    QCheckBox* CheckBox2 = nullptr;  // "Animate:"
    QSlider* TrackBar2 = nullptr;
    QLabel* Label14 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QGroupBox* GroupBox10 = nullptr;  // "Properties"
    QCheckBox* CheckBox4 = nullptr;   // "Fat portait"
    QCheckBox* CheckBox6 = nullptr;   // "Fat red schedule"
    QCheckBox* CheckBox7 = nullptr;   // "Fat blue schedule"
    kor::Chart* Chart2 = nullptr;
    kor::Chart* Chart9 = nullptr;
    QLabel* Label1 = nullptr;  // on Chart2, names the vertical axis
    QLabel* Label2 = nullptr;  // on Chart2, names the horizontal axis
    QLabel* Label32 = nullptr;
    QLabel* Label33 = nullptr;
    QTimer* Timer2 = nullptr;
    TailControls Tail;  // "Tail" and its length (PhaseTail, PhaseTailLength)

    void Button5Click();
    void Button3Click();
    void Button4Click();
    void Timer2Timer();
    bool running() const { return m_run && m_run->running(); }

    // The project's phase record put onto the controls; the reason when it cannot be.
    QString showRecord(const kor::PhaseRecord& r);
    // Without a phase record, the second column is offered.
    void offerSecondColumn();
    // The portrait emptied. (ClearC2C3, for this tab)
    void clearPortrait();
    // Another table was opened: the portrait, the two schedules of Chart9
    // and the labels naming them emptied, so nothing of the old table shows.
    void forgetTable();
    // What the options set on the tab: the portrait's legend, the second
    // chart with its group shown or hidden, Fat or Thin lines (the "Fat
    // portait" box follows, set only when it differs).
    void setLegendVisible(bool on);
    void showSecondChart(bool on);
    void setFatLines(bool fat);
    // The "Tail" choice of the tab, that the options' copy mirrors.
    const TailControls& tailControls() const { return Tail; }
    // "Fat portait" shows the stored choice (its handler then selects it).
    void showFatChoice(bool fat) { CheckBox4->setChecked(fat); }
    void setConstructAvailable(bool on) override { Button5->setEnabled(on); }
    void drawAtOnce() override { CheckBox2->setChecked(false); }
    kor::Chart* mainChart() const override { return Chart2; }
    kor::Chart* secondChart() const override { return Chart9; }
    QObject* constructControl() const override;
    QList<QComboBox*> columnLists() const override;
    void layoutFor(int pageWidth, int pageHeight) override;
    // The captions laid over the chart, placed for its size.
    void placeChartLabels();
    void stopTimers();

private:
    void makeControls() override;
    void build();
    void wire();
    void CheckBox2Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void UpDown3MouseDown();
    void TrackBar2Change();
    void CheckBox4Click();
    void CheckBox6Click();
    void CheckBox7Click();
    void Chart2Zoom();
    void Chart2UndoZoom();
    // Point i: (signal, derivative) into Series6 and, while Chart9 is shown,
    // both curves scaled between their bounds into its two schedules.
    void drawPoint(int i);
    // The end of a run (last tick or Abort): the controls back.
    void endRun();

    // The tail of a run: the option below the Construct group, on while a run goes.
    void buildTail();
    void placeTail();
    void startTail();
    void endTail();

    PageContext& m_ctx;
    std::unique_ptr<RunControls> m_run;
    bool m_spline = false;  // the run draws the spline curves
    kor::Smoothing m_smoothing = kor::Smoothing::leastSquares(7);  // the run's curves
    int m_length = 0;       // points of the run
};

}  // namespace wb

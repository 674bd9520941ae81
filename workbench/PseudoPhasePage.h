#pragma once
// The "Pseudo-phase portait" tab (TabSheet4): Construct (drawn at once or as
// a run), its tick (Timer3Timer), Stop, Abort and the end of a run; the
// "Properties" group of the second chart (Chart10).
//
// The page keeps its own copies of the two smoothed columns, so its ticks
// never read beyond a curve, whatever the shared analysis state holds.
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

#include <array>
#include <memory>

class QProgressBar;
class QSlider;
class QTimer;

namespace wb {


class PseudoPhasePage : public TabPage, public SmoothingControls {
    Q_OBJECT
public:
    PseudoPhasePage(PageContext& context, QWidget* parent);

    QLabel* Label9 = nullptr;  // "X - "
    QComboBox* ComboBox3 = nullptr;
    QLabel* Label10 = nullptr;  // "Y - "
    QComboBox* ComboBox4 = nullptr;
    QGroupBox* GroupBox7 = nullptr;        // "Smoothing"
    QRadioButton* RadioButton6 = nullptr;  // "LSM"
    QRadioButton* RadioButton7 = nullptr;  // "Spline"
    QGroupBox* GroupBox4 = nullptr;        // the Construct group, 93 / 138 high
    QPushButton* Button6 = nullptr;        // Construct
    QPushButton* Button7 = nullptr;        // Abort
    QPushButton* Button8 = nullptr;        // Stop
    QLabel* Label8 = nullptr;              // "LSM degree"
    QLabel* Label15 = nullptr;
    TUpDown* UpDown1 = nullptr;
    QCheckBox* CheckBox3 = nullptr;  // "Animate"
    QSlider* TrackBar3 = nullptr;
    QLabel* Label16 = nullptr;
    QProgressBar* ProgressBar3 = nullptr;
    QGroupBox* GroupBox11 = nullptr;  // "Properties"
    QCheckBox* CheckBox8 = nullptr;   // "Fat portait"
    QCheckBox* CheckBox9 = nullptr;   // "Fat red schedule"
    QCheckBox* CheckBox10 = nullptr;  // "Fat blue schedule"
    kor::Chart* Chart3 = nullptr;
    kor::Chart* Chart10 = nullptr;
    QLabel* Label22 = nullptr;  // on Chart3, vertical axis
    QLabel* Label23 = nullptr;  // on Chart3, horizontal axis
    QLabel* Label34 = nullptr;
    QLabel* Label35 = nullptr;
    QTimer* Timer3 = nullptr;
    TailControls Tail;  // "Tail" and its length (PseudoPhaseTail, PseudoPhaseTailLength)

    // The page's own copies of the two smoothed columns.
    struct Curves {
        kor::TArray x, y;  // X curve and Y curve
        double xNorm = 0.0, yNorm = 0.0;
    };
    const Curves& curves() const { return m_curves; }

    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Timer3Timer();
    bool running() const { return m_run && m_run->running(); }

    // The project's pseudo-phase record put onto the controls; the reason
    // when it cannot be.
    QString showRecord(const kor::PseudoPhaseRecord& r);
    // Without a pseudo-phase record, the second column on both axes.
    void offerSecondColumn();
    // The portrait emptied (another table was opened).
    void clearPortrait();
    // Another table was opened: the portrait, its axis captions, the two
    // schedules of Chart10 and the labels naming them emptied.
    void forgetTable();
    // What the options set on the tab: the portrait's legend, the second
    // chart with its group shown or hidden, Fat or Thin lines (the "Fat
    // portait" box follows, set only when it differs).
    void setLegendVisible(bool on);
    void showSecondChart(bool on);
    void setFatLines(bool fat);
    // The "Tail" choice of the tab, that the options' copy mirrors.
    const TailControls& tailControls() const { return Tail; }
    void setConstructAvailable(bool on) override { Button6->setEnabled(on); }
    void drawAtOnce() override { CheckBox3->setChecked(false); }
    kor::Chart* mainChart() const override { return Chart3; }
    kor::Chart* secondChart() const override { return Chart10; }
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
    void CheckBox3Click();
    void RadioButton6Click();
    void RadioButton7Click();
    void UpDown1MouseDown();
    void TrackBar3Change();
    void CheckBox8Click();
    void CheckBox9Click();
    void CheckBox10Click();
    void Chart3Zoom();
    void Chart3UndoZoom();
    // One column smoothed into its own curve: its normaliser, curve maximum
    // and minimum slot, and its legend label; the column's samples stay in
    // the analysis state.
    void takeColumn(int column, const QString& name, QLabel* legend, kor::TArray& curve, double& norm, int slot,
                    const kor::Smoothing& smoothing);
    // Point i: (X, Y) into LineSeries1 and, while Chart10 is shown, both
    // curves scaled between their bounds into its two schedules.
    void drawPoint(int i);
    // The end of a run, or of a construction drawn at once. (timerend2)
    void endRun();

    PageContext& m_ctx;
    std::unique_ptr<RunControls> m_run;
    Curves m_curves;
    // The clocks of the X and Y columns' construction (null: the designed one).
    std::array<std::shared_ptr<const kor::TimeBase>, 2> m_clocks;
    // The tail of a run, as on the phase portrait tab.
    void buildTail();
    void placeTail();
    void startTail();
    void endTail();
    bool m_spline = false;
    int m_length = 0;  // points paired: the shorter of the two curves
};

}  // namespace wb

#pragma once
// The "5 Schedules" tab (TabSheet5): up to five columns drawn together, one
// chart each (Chart4..Chart8), as a run of Timer4 (raw or least squares) or
// Timer5 (spline); Stop, Abort, the name and maximum labels.
#include "workbench/RunControls.h"
#include "workbench/PageParts.h"
#include "workbench/FollowControls.h"
#include "workbench/PageContext.h"
#include "workbench/TabPage.h"
#include "workbench/Widgets.h"
#include "core/analysis.h"
#include "ui/chart.h"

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


class FiveSchedulesPage : public TabPage, public SmoothingControls {
    Q_OBJECT
public:
    FiveSchedulesPage(PageContext& context, QWidget* parent);

    QComboBox* ComboBox5 = nullptr;
    QComboBox* ComboBox6 = nullptr;
    QComboBox* ComboBox7 = nullptr;
    QComboBox* ComboBox8 = nullptr;
    QComboBox* ComboBox9 = nullptr;
    QGroupBox* GroupBox8 = nullptr;         // "Smoothing"
    QRadioButton* RadioButton8 = nullptr;   // "No"
    QRadioButton* RadioButton9 = nullptr;   // "LSM"
    QRadioButton* RadioButton10 = nullptr;  // "Spline"
    QGroupBox* GroupBox9 = nullptr;         // the Construct group
    QPushButton* Button9 = nullptr;         // Construct
    QPushButton* Button10 = nullptr;        // Stop
    QPushButton* Button11 = nullptr;        // Abort
    QLabel* Label17 = nullptr;              // "LSM degree"
    QLabel* Label19 = nullptr;
    TUpDown* UpDown4 = nullptr;
    QLabel* Label18 = nullptr;  // "Animate"
    QSlider* TrackBar4 = nullptr;
    QLabel* Label21 = nullptr;
    QProgressBar* ProgressBar4 = nullptr;
    QLabel* Label20 = nullptr;  // "T= 0 s."
    // The name and maximum label of each position, top to bottom.
    TClickLabel* Label6 = nullptr;
    TClickLabel* Label7 = nullptr;
    TClickLabel* Label24 = nullptr;
    TClickLabel* Label25 = nullptr;
    TClickLabel* Label26 = nullptr;
    TClickLabel* Label27 = nullptr;
    TClickLabel* Label28 = nullptr;
    TClickLabel* Label29 = nullptr;
    TClickLabel* Label30 = nullptr;
    TClickLabel* Label31 = nullptr;
    kor::Chart* Chart4 = nullptr;
    kor::Chart* Chart5 = nullptr;
    kor::Chart* Chart6 = nullptr;
    kor::Chart* Chart7 = nullptr;
    kor::Chart* Chart8 = nullptr;
    QTimer* Timer4 = nullptr;
    QTimer* Timer5 = nullptr;
    // "Follow", after the designed controls.
    FollowControls Follow;

    // What the last Construct drew, until its curves are forgotten: the
    // column of each position by name (empty: none) and the smoothing. A
    // reload makes it again.
    struct Construction {
        bool made = false;
        std::array<QString, 5> columns;
        kor::Smoothing smoothing;
    };
    const Construction& construction() const { return m_made; }

    void Button9Click();
    void Button10Click();
    void Button11Click();
    void Timer4Timer();
    void Timer5Timer();
    bool running() const { return m_run && m_run->running(); }
    // One tick of the run under way, from the timer that drives it.
    void tick() { m_splineRun ? Timer5Timer() : Timer4Timer(); }
    // The run under way drawn to its end at once: every point but the last
    // tick's without its labels, then that tick as the timer gives it, so the
    // page ends as the ticks leave it.
    void finishAtOnce();
    // The name and maximum labels emptied. (g5abort)
    void clearLabels();
    // Another table was opened: the five curves, their labels and the time
    // emptied, so nothing of the old table shows.
    void forgetTable();

    // The five column lists and the five charts, top to bottom.
    QList<QComboBox*> columnLists() const override;
    QObject* constructControl() const override;
    FollowControls* followControls() override { return &Follow; }
    QList<kor::Chart*> fiveCharts() const;
    // Sets the left edge of Chart4..Chart8 and the offset the layout uses,
    // then lays the window out again.
    void setFiveChartsLeft(int left);
    int fiveChartsLeft() const { return m_chartsLeft; }
    // What the options set on the tab: "Show time", the line width.
    void showTime(bool on);
    void setLineWidth(int width);
    void setConstructAvailable(bool on) override { Button9->setEnabled(on); }
    void layoutFor(int pageWidth, int pageHeight) override;
    // The filter box below the time label and Follow below it on a page of
    // `pageHeight` tall enough for both; else Follow at the tab row's right.
    void placeFollow(int pageHeight);
    void stopTimers();

private:
    void makeControls() override;
    void build();
    void wire();
    void RadioButton8Click();
    void RadioButton9Click();
    void RadioButton10Click();
    void UpDown4MouseDown();
    void TrackBar4Change();
    // The message of a position: its name alone, then name + " max = " +
    // maximum. (Label7Click, Label25Click, Label27Click, Label29Click,
    // Label30Click)
    void showPositionMessage(int k);
    // Every chosen position draws its value at index i.
    void drawPoints(int i);
    void clearSeries();
    // The ten labels, name and maximum of each position in turn.
    QList<TClickLabel*> positionLabels() const;
    // Position k (0 .. 4) draws into the k-th series of its own chart.
    kor::ChartSeries* positionSeries(int k) const;
    // End of a run: the timers stopped and the controls back. (t45e)
    void endRun();

    PageContext& m_ctx;
    std::unique_ptr<RunControls> m_run;
    int m_chartsLeft = 204;  // left edge of Chart4..Chart8
    QWidget* m_followCorner = nullptr;  // Follow at the tab row's right (a short page)
    // The run: one curve per position, the positions chosen at Construct, and
    // the run length (that of the lowest chosen position).
    std::array<kor::TArray, 5> m_curves;
    std::array<bool, 5> m_chosen{};
    bool m_splineRun = false;  // the run's ticks come from Timer5, else Timer4
    int m_length = 0;
    Construction m_made;
    // The clock of the last construction (null: the designed one).
    std::shared_ptr<const kor::TimeBase> m_time;
};

}  // namespace wb

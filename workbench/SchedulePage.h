#pragma once
// The "Schedule" tab (TabSheet2): Construct (consGraphClick, graph,
// postroenie), the animation of a schedule (Timer1Timer), its run controls
// Stop, Abort and Clear (the actions SSAction, AbortAction, ClearAction), and
// Undo and Redo.
//
// The chart's six series are filled in slot order; the slot counter is the
// index of the next free one. The window's schedule records follow the
// chart: one for every schedule on it (and the one being animated), never
// more, so never more than six.
#include "workbench/RunControls.h"
#include "workbench/PageParts.h"
#include "workbench/FollowControls.h"
#include "workbench/PageContext.h"
#include "workbench/TabPage.h"
#include "workbench/Widgets.h"
#include "core/analysis.h"
#include "ui/chart.h"
#include "core/project.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <memory>
#include <vector>

class QMenu;
class QProgressBar;
class QSlider;
class QTimer;

namespace wb {


class SchedulePage : public TabPage, public SmoothingControls {
    Q_OBJECT
public:
    SchedulePage(PageContext& context, QWidget* parent);

    QComboBox* ComboBox1 = nullptr;
    QGroupBox* GroupBox5 = nullptr;        // "Smoothing"
    QRadioButton* RadioButton3 = nullptr;  // "No"
    QRadioButton* RadioButton1 = nullptr;  // "LSM"
    QRadioButton* RadioButton2 = nullptr;  // "Spline"
    TUpDown* UpDown2 = nullptr;
    QLabel* Label11 = nullptr;
    QCheckBox* CheckBox5 = nullptr;  // "Derivative"
    QGroupBox* GroupBox2 = nullptr;  // the Construct group, 102 / 149 high
    QPushButton* consGraph = nullptr;
    QPushButton* BClear = nullptr;
    QPushButton* Button1 = nullptr;     // Abort
    QPushButton* BStartStop = nullptr;  // Stop
    QCheckBox* CheckBox1 = nullptr;     // "Animate:"
    QSlider* TrackBar1 = nullptr;
    QLabel* Label12 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QGroupBox* GroupBox3 = nullptr;  // "Schedule info"
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    kor::Chart* Chart1 = nullptr;
    QLabel* Label36 = nullptr;  // "t", on Chart1
    QTimer* Timer1 = nullptr;
    QMenu* PopupMenu1 = nullptr;  // pop-up menu of Chart1
    // "Follow", after the designed controls, below "Schedule info".
    FollowControls Follow;

    void consGraphClick();
    // Draws the construction Construct has prepared into the current slot, or
    // starts its animation.
    void graph();
    // Adds point i of mass to the series of the current slot (of the running
    // animation while one runs) at X = i / (n - 1), Y = Normir(mass, i, obmax).
    void postroenie(const kor::TArray& mass, double obmax, int i, int n);
    void Timer1Timer();
    // Ends a schedule animation and gives the controls back. (timerend)
    void endRun();
    void UndoActionExecute();
    void RedoActionExecute();
    void ClearActionExecute();
    void RadioButton3Click();
    void UpDown2MouseDown();

    // A project's schedule record in slot `slot` put onto the controls;
    // the reason when it cannot be.
    QString showRecord(const kor::ScheduleRecord& r, int slot);
    // What the options set on the tab: the chart's 3D look and legend, the
    // line width of the six schedules.
    void setView3D(bool on);
    void setLegendVisible(bool on);
    void setLineWidth(int width);
    void setConstructAvailable(bool on) override { consGraph->setEnabled(on); }
    void drawAtOnce() override { CheckBox1->setChecked(false); }
    kor::Chart* mainChart() const override { return Chart1; }
    QObject* constructControl() const override;
    QList<QComboBox*> columnLists() const override;
    FollowControls* followControls() override { return &Follow; }
    // The chart's pop-up menu, for the window's entries after the designed ones.
    QMenu* chartMenu() const { return PopupMenu1; }
    // The caption of Construct in the language shown.
    QString constructCaption() const;
    // "Derivative" cleared (before a project's schedule is shown).
    void clearDerivative();
    void layoutFor(int pageWidth, int pageHeight) override;
    // The captions laid over the chart, placed for its size.
    void placeChartLabels();
    void stopTimers();

private:
    std::vector<double> m_normed;  // the heights of a schedule drawn at once
    void makeControls() override;
    void build();
    void wire();
    void RadioButton1Click();
    void RadioButton2Click();
    void CheckBox1Click();
    void TrackBar1Change();
    void Chart1Zoom();
    void Chart1UndoZoom();
    void SSActionExecute();
    void AbortActionExecute();
    // Gives back the smoothing choice, the degree, "Derivative" and the
    // Language group, as they stand after a construction or a failed one.
    void giveBackChoice();
    void freeSlot(int slot);
    // The records keep the first `schedules` schedules only.
    void keepRecordsOf(int schedules);

    PageContext& m_ctx;
    std::unique_ptr<RunControls> m_run;
    // The schedule animation under way, fixed when it starts: the slot it
    // draws into, its smoothing and derivative choice, its point count.
    struct ScheduleRun {
        int slot = 0;
        kor::Smoothing smoothing;
        bool derivative = false;
        int count = 0;
    };
    ScheduleRun m_scheduleRun;
    // The clock of the last construction (null: the designed one).
    std::shared_ptr<const kor::TimeBase> m_time;
};

}  // namespace wb

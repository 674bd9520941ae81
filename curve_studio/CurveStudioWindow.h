#pragma once
// The curve tool's main window (CurveStudioWindow).
// Three pages that each make one column of numbers and save it as a curve
// text file.
//
//   "Drawing"     a freehand paint area; Save scans it for pure red.
//   "Digitizing"  a bitmap picture; the picked colour is traced column by column.
//   "Creation"    a formula sampled over an interval and plotted.
//
// Controls (object names, for the tests):
//   PageControl1 with TabSheet1 "Drawing", TabSheet2 "Digitizing", TabSheet3 "Creation";
//   menu actions Close1, Clear1, About1.
//   Drawing:    ToolBar1 (SaveDrawingAction, ClearDrawingAction), PaintBox1.
//   Digitizing: ToolBar2 (OpenPictureAction, SavePictureAction, DigitizeAction,
//               ClearPictureAction, ColorSwatch; after them ToleranceSpin, PickModeBox,
//               AxisValueEdit, LogXCheck, LogYCheck), ScrollBox1 holding Image1.
//   Creation:   GroupBox1 "Graph" with Edit1 (function), Edit2 (from), Edit3 (to),
//               Edit4 (step), ProgressBar1; Button1 "Construct", Button2 "Clear",
//               Button3 "Save as..."; Chart1.
#include "curve_studio/Creation.h"
#include "curve_studio/CreationChart.h"
#include "curve_studio/DigitizingPicture.h"
#include "curve_studio/PaintArea.h"
#include "core/digitizing.h"
#include "ui/file_memory.h"

#include <QImage>
#include <QMainWindow>
#include <QStringList>

#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolBar;

namespace kor {
class TAboutBox;
}

namespace cs {

class CurveStudioWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit CurveStudioWindow(QWidget* parent = nullptr);
    ~CurveStudioWindow() override;

    // The about box, created after the main window (see main.cpp).
    void CreateAboutBox();
    kor::TAboutBox* aboutBox() const { return AboutBox; }

    // Shell.
    void Close1Click();
    void Clear1Click();
    void About1Click();

    // Creation.
    // Construct. The window stays responsive meanwhile: the progress bar
    // moves, Esc or closing the window cancels (the chart is emptied, the
    // progress bar goes back to 0, "Save as..." stays disabled).
    void Button1Click();
    void Button2Click();  // Clear
    void Button3Click();  // Save as...

    // Digitizing.
    void OpenPictureClick();
    // Opens the picture as Open picture does after its dialog; also for a
    // picture dropped on the Digitizing page.
    void openPicture(const QString& path);
    void Image1MouseDown(QPoint pixel);
    void SavePictureClick();
    void DigitizeClick();
    void ClearPictureClick();

    // Drawing.
    void PaintBox1MouseDown();
    void PaintBox1MouseUp();
    void SaveDrawingClick();
    void ClearDrawingClick();

    // Controls.
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QAction* Close1 = nullptr;
    QAction* Clear1 = nullptr;
    QAction* About1 = nullptr;

    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    CreationChart* Chart1 = nullptr;

    QToolBar* ToolBar2 = nullptr;
    QAction* OpenPictureAction = nullptr;
    QAction* SavePictureAction = nullptr;
    QAction* DigitizeAction = nullptr;
    QAction* ClearPictureAction = nullptr;
    QLabel* ColorSwatch = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    DigitizingPicture* Image1 = nullptr;
    // The colour tolerance and the axis calibration, after the designed tools.
    QSpinBox* ToleranceSpin = nullptr;
    QComboBox* PickModeBox = nullptr;  // what a click on the picture sets
    QLineEdit* AxisValueEdit = nullptr;  // the value of the chosen axis point
    QCheckBox* LogXCheck = nullptr;
    QCheckBox* LogYCheck = nullptr;

    QToolBar* ToolBar1 = nullptr;
    QAction* SaveDrawingAction = nullptr;
    QAction* ClearDrawingAction = nullptr;
    PaintArea* PaintBox1 = nullptr;

    // State of the Creation page: the last construction.
    std::vector<long double> SamplePositions;
    std::vector<long double> SampleValues;
    long double LowerBound = 0, UpperBound = 0, Step = 0;

    // State of the Digitizing page.
    QImage WorkingBitmap;
    QRgb PickedColor = 0;  // 0xRRGGBB, black until a click
    QString OutputPath;
    QStringList DigitizingValues;
    // The four axis points (X1, X2, Y1, Y2): the pixel column (X) or row (Y)
    // a click placed, -1 until then, and the value typed for it. Opening a
    // picture removes them.
    enum PickMode { kPickColor = 0, kPickX1, kPickX2, kPickY1, kPickY2 };
    struct AxisPoint {
        int pixel = -1;
        QString value;
    };
    AxisPoint AxisPoints[4];
    // The tolerance and calibration the page holds now; throws kor::Error
    // for an axis given in part or with a value that is not a number.
    kor::DigitizeOptions digitizeOptions() const;

    // State of the Drawing page.
    QStringList DrawingValues;

    // Most samples one construction makes.
    static constexpr long double kMaxSamples = kMaxCreationSamples;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCreationPage();
    void buildDigitizingPage();
    void buildDrawingPage();
    void paintSwatch(QRgb rgb);
    void buildCalibrationTools();
    void showPicture();  // the picture with the axis points marked
    void pickModeChanged(int mode);
    // A file dropped on the Digitizing page; true when the event is handled.
    bool digitizingDrop(QEvent* event);

    kor::TAboutBox* AboutBox = nullptr;
    // The folder and filter the open dialog remembers.
    kor::FileMemory m_files{QStringLiteral("Studio")};
    bool Constructing = false;  // a Construct is running
};

}  // namespace cs

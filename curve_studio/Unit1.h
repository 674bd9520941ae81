#pragma once
// The curve tool's main window: three pages that each make one column of
// numbers and save it as a curve text file.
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
//               ClearPictureAction, ColorSwatch), ScrollBox1 holding Image1.
//   Creation:   GroupBox1 "Graph" with Edit1 (function), Edit2 (from), Edit3 (to),
//               Edit4 (step), ProgressBar1; Button1 "Construct", Button2 "Clear",
//               Button3 "Save as..."; Chart1.
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <qcustomplot.h>

#include <vector>

class QAction;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTimer;
class QToolBar;

namespace kor {
class TAboutBox;
}

namespace cs {

// The chart of the Creation page: a dotted rectangle dragged with the left
// button zooms in (dragged towards the top left it shows everything again),
// the middle button scrolls. Both zoom steps are animated.
class TChart : public QCustomPlot {
    Q_OBJECT
public:
    explicit TChart(QWidget* parent = nullptr);
    // Shows the whole series again.
    void UndoZoom();
    // Zooms to a rectangle given in widget pixels.
    void ZoomToRect(const QRect& pixels);
    bool animating() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void animateTo(const QCPRange& x, const QCPRange& y);
    void animationStep();

    bool m_panning = false;
    QPoint m_panStart;
    QCPRange m_panX, m_panY;
    QTimer* m_timer = nullptr;
    int m_frame = 0;
    QCPRange m_fromX, m_fromY, m_toX, m_toY;
};

// The paint area of the Drawing page. The strokes live in an off-screen image
// of the area's size, so covering or minimising the window never loses them;
// growing keeps everything, shrinking keeps what is still inside.
class TPaintArea : public QWidget {
    Q_OBJECT
public:
    explicit TPaintArea(QWidget* parent = nullptr);
    const QImage& image() const { return m_image; }
    // Fills the whole area with its background colour.
    void clearArea();
    bool stroking() const { return m_stroke; }

signals:
    void pressed();
    void released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_image;
    QPoint m_pen;          // the pen position
    bool m_stroke = false; // a mouse button is held down on the area
};

// The picture of the Digitizing page; a press reports the pixel under the mouse.
class TPicture : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void pressedAt(QPoint pixel);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The about box, created after the main window (see main.cpp).
    void CreateAboutBox();
    kor::TAboutBox* aboutBox() const { return AboutBox; }

    // Shell.
    void Close1Click();
    void Clear1Click();
    void About1Click();

    // Creation.
    void Button1Click();  // Construct
    void Button2Click();  // Clear
    void Button3Click();  // Save as...

    // Digitizing.
    void OpenPictureClick();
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
    TChart* Chart1 = nullptr;

    QToolBar* ToolBar2 = nullptr;
    QAction* OpenPictureAction = nullptr;
    QAction* SavePictureAction = nullptr;
    QAction* DigitizeAction = nullptr;
    QAction* ClearPictureAction = nullptr;
    QLabel* ColorSwatch = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    TPicture* Image1 = nullptr;

    QToolBar* ToolBar1 = nullptr;
    QAction* SaveDrawingAction = nullptr;
    QAction* ClearDrawingAction = nullptr;
    TPaintArea* PaintBox1 = nullptr;

    // State of the Creation page: the last construction.
    std::vector<long double> SamplePositions;
    std::vector<long double> SampleValues;
    long double LowerBound = 0, UpperBound = 0, Step = 0;

    // State of the Digitizing page.
    QImage WorkingBitmap;
    QRgb PickedColor = 0;  // 0xRRGGBB, black until a click
    QString OutputPath;
    QStringList DigitizingValues;

    // State of the Drawing page.
    QStringList DrawingValues;

    // Most samples one construction makes.
    static constexpr long double kMaxSamples = 1000000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCreationPage();
    void buildDigitizingPage();
    void buildDrawingPage();
    void paintSwatch(QRgb rgb);

    kor::TAboutBox* AboutBox = nullptr;
};

}  // namespace cs

/*
 * Builds a window of three tabs and runs what they do: drawing a curve by hand, digitizing a curve
 * from a picture, and constructing one from a formula. Each page ends in a text file, the first
 * two by scanning an image for one colour and the third from sampled values. Enabled and disabled
 * actions carry the order of work: a picture is opened, an output name chosen, and then it is
 * digitized; a construction must finish before it can be saved. A construction runs on the
 * window's own thread and turns the event loop itself, so input is filtered and re-entry refused
 * meanwhile. File and evaluation errors are caught at the click handlers and shown as messages.
 */
#include "curve_studio/CurveStudioWindow.h"
#include "ui/pictures.h"

#include "curve_studio/MyMath.h"
#include "curve_studio/FormulaCheck.h"
#include "core/curvefile.h"
#include "ui/desktop.h"
#include "ui/file_memory.h"
#include "core/error.h"
#include "ui/splash.h"
#include "core/textfile.h"
#include "ui/window_look.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cfloat>
#include <cmath>

namespace cs {

namespace {

const QColor kWhite(255, 255, 255);

// A tool bar 38 pixels high whose buttons are 39 x 38 with 32 x 32 icons.
QToolBar* makeToolBar(QWidget* parent, const QString& name)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(name);
    bar->setIconSize(QSize(32, 32));
    bar->setFixedHeight(38);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->layout()->setContentsMargins(0, 0, 0, 0);
    bar->layout()->setSpacing(0);
    bar->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; border-bottom: 1px solid #d0d0d0; spacing: 0px; }"));
    return bar;
}

QAction* addTool(QToolBar* bar, const QString& name, const QString& hint, const QString& icon)
{
    auto* a = new QAction(kor::pictureIcon(icon), hint, bar);
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    bar->addAction(a);
    // The tool bar makes the button in addAction, so it can be sized and named only after that
    // call.
    if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a))) {
        b->setFixedSize(39, 38);
        b->setObjectName(name + QStringLiteral("Button"));
    }
    return a;
}

void addSeparator(QToolBar* bar)
{
    auto* gap = new QWidget(bar);
    gap->setFixedSize(8, 38);
    bar->addWidget(gap);
}

QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setStretch(QFont::SemiCondensed);  // the captions fit left of their fields
    l->setFont(f);
    l->move(left, top);
    // No layout manages these labels, so the size is set here, after the narrower font is in place
    // and the text can be measured in it.
    l->adjustSize();
    return l;
}

QLineEdit* makeEdit(QWidget* parent, const QString& name, const QString& text, QRect geometry)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setGeometry(geometry);
    return e;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text, QRect geometry)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    return b;
}

// A page of a tool bar over a working area, edge to edge.
QVBoxLayout* toolPageLayout(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// The scan of a picture written as a curve text file: the file's own name,
// then the height of the topmost pixel of `rgb` in each column. `values` is
// the list being built; it is filled afresh and emptied again whatever
// happens, so a failed write leaves nothing for the next scan. Throws the
// write error.
void writeLines(const QString& path, const QStringList& lines, QStringList& values)
{
    values = lines;
    struct Empty {
        QStringList& v;
        ~Empty() { v.clear(); }
    } empty{values};
    kor::writeTextLines(path, values);
}

void writeScan(const QString& path, const QImage& picture, QRgb rgb, QStringList& values)
{
    writeLines(path, scanLines(QFileInfo(path).fileName(), picture, rgb), values);
}

// The ending alone decides the format DigitizeClick writes, in upper or lower case: "curve.KVB" is
// a data base, and any other name a curve text file.
bool isDataBasePath(const QString& path) { return path.endsWith(QLatin1String(".kvb"), Qt::CaseInsensitive); }

// The index is the pick mode. Mode 0 picks the colour, and mode m from 1 to 4 belongs to
// AxisPoints[m - 1], so "Y point 1" (3) is AxisPoints[2]. The two X points must stay before the
// two Y points, as showPicture, digitizeOptions and Image1MouseDown rely on that order.
const char* const kPickModes[] = {"Graph color", "X point 1", "X point 2", "Y point 1", "Y point 2"};

// The chart keeps doubles; values beyond their range are drawn at its edge.
double chartValue(long double v)
{
    // Stopping at 1e300, well inside the range of a double, also keeps the sizes and margins that
    // Button1Click computes from these values finite. A NaN fails both comparisons and is passed
    // on as it is.
    if (v > 1e300L) return 1e300;
    if (v < -1e300L) return -1e300;
    return double(v);
}

}  // namespace


CurveStudioWindow::CurveStudioWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Curve studio"));

    auto* fileMenu = menuBar()->addMenu(QStringLiteral("File"));
    Close1 = fileMenu->addAction(QStringLiteral("Close"));
    Close1->setObjectName(QStringLiteral("Close1"));
    auto* editMenu = menuBar()->addMenu(QStringLiteral("Edit"));
    Clear1 = editMenu->addAction(QStringLiteral("Clear"));
    Clear1->setObjectName(QStringLiteral("Clear1"));
    auto* helpMenu = menuBar()->addMenu(QStringLiteral("Help"));
    About1 = helpMenu->addAction(QStringLiteral("About"));
    About1->setObjectName(QStringLiteral("About1"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    setCentralWidget(PageControl1);
    kor::forceLightLook(this, kWhite);

    // Makes an empty white page and adds it as a tab. The page has no parent at first and addTab
    // takes it over, so PageControl1 must exist by now. Filling the background is what makes the
    // palette's white show.
    auto page = [this](const QString& name, const QString& caption) {
        auto* w = new QWidget;
        w->setObjectName(name);
        w->setAutoFillBackground(true);
        QPalette p = w->palette();
        p.setColor(QPalette::Window, kWhite);
        w->setPalette(p);
        PageControl1->addTab(w, caption);
        return w;
    };
    // The order of these calls fixes the tab indexes; Clear1Click takes index 0 to be the drawing
    // page.
    TabSheet1 = page(QStringLiteral("TabSheet1"), QStringLiteral("Drawing"));
    TabSheet2 = page(QStringLiteral("TabSheet2"), QStringLiteral("Digitizing"));
    TabSheet3 = page(QStringLiteral("TabSheet3"), QStringLiteral("Creation"));
    buildDrawingPage();
    buildDigitizingPage();
    buildCreationPage();
    PageControl1->setCurrentIndex(0);

    connect(Close1, &QAction::triggered, this, &CurveStudioWindow::Close1Click);
    connect(Clear1, &QAction::triggered, this, &CurveStudioWindow::Clear1Click);
    connect(About1, &QAction::triggered, this, &CurveStudioWindow::About1Click);

    // Client area 754 x 465 below the menu; the whole window at least 500 x 300.
    setMinimumSize(500, 300);
    // The menu bar takes its height from the window, so it is added on top: with a menu bar 22
    // pixels high the window becomes 754 x 487.
    resize(754, 465 + menuBar()->sizeHint().height());
    kor::centreOnScreen(this);
    kor::lightenStyledParts(this);
}

// The box is made without a parent, so nothing else deletes it with the window. If About was never
// chosen the pointer is null and the delete does nothing.
CurveStudioWindow::~CurveStudioWindow() { delete AboutBox; }

void CurveStudioWindow::CreateAboutBox()
{
    // Made on the first call and kept, so later calls show the same box.
    if (!AboutBox) AboutBox = new kor::TAboutBox(QStringLiteral("about_studio.svg"), QSize(800, 270));
}

void CurveStudioWindow::buildCreationPage()
{
    QWidget* p = TabSheet3;
    QFont f = p->font();
    f.setPixelSize(10);
    p->setFont(f);

    GroupBox1 = new QGroupBox(QStringLiteral("Graph"), p);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(0, 0, 146, 101);
    // A frame line through the middle of the caption, as group boxes look here.
    GroupBox1->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid #b8b8b8; border-radius: 2px; margin-top: 6px; background: white; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 7px; top: 0px; padding: 0 2px; }"));
    // Each field has its caption as buddy, which is what assistive tools
    // announce for it. The step field reaches to the group's right edge, so a
    // step like 0,000001 shows whole.
    QLabel* caption = makeLabel(GroupBox1, QStringLiteral("Function"), 3, 16);
    Edit1 = makeEdit(GroupBox1, QStringLiteral("Edit1"), QStringLiteral("x^2"), QRect(50, 11, 93, 21));
    caption->setBuddy(Edit1);
    Edit1->setMaxLength(kMaxExpressionLength);  // the longest formula the evaluator takes
    caption = makeLabel(GroupBox1, QStringLiteral("Interval"), 3, 40);
    Edit2 = makeEdit(GroupBox1, QStringLiteral("Edit2"), QStringLiteral("-10"), QRect(50, 35, 38, 21));
    caption->setBuddy(Edit2);
    caption = makeLabel(GroupBox1, QStringLiteral("to"), 91, 40);
    Edit3 = makeEdit(GroupBox1, QStringLiteral("Edit3"), QStringLiteral("10"), QRect(105, 35, 38, 21));
    caption->setBuddy(Edit3);
    caption = makeLabel(GroupBox1, QStringLiteral("Step"), 3, 65);
    Edit4 = makeEdit(GroupBox1, QStringLiteral("Edit4"), QStringLiteral("1"), QRect(50, 59, 93, 21));
    caption->setBuddy(Edit4);
    // A field left shows its text from the start, not scrolled to its end.
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4})
        connect(e, &QLineEdit::editingFinished, e, [e] { e->setCursorPosition(0); });
    ProgressBar1 = new QProgressBar(GroupBox1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(3, 84, 140, 13);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    Button1 = makeButton(p, QStringLiteral("Button1"), QStringLiteral("Construct"), QRect(0, 102, 72, 21));
    Button2 = makeButton(p, QStringLiteral("Button2"), QStringLiteral("Clear"), QRect(74, 102, 72, 21));
    Button3 = makeButton(p, QStringLiteral("Button3"), QStringLiteral("Save as..."), QRect(0, 125, 72, 21));
    // Stays off until a construction has run to its end, as SampleValues holds a complete curve
    // only then.
    Button3->setEnabled(false);

    Chart1 = new CreationChart(p);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setGeometry(152, 3, 546, 402);
    // Installed once Chart1 exists, because eventFilter resizes the chart on each resize of this
    // page. The geometry above only holds until the first such event.
    p->installEventFilter(this);

    connect(Button1, &QPushButton::clicked, this, &CurveStudioWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &CurveStudioWindow::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &CurveStudioWindow::Button3Click);
}

void CurveStudioWindow::buildDigitizingPage()
{
    QWidget* p = TabSheet2;
    QVBoxLayout* layout = toolPageLayout(p);
    ToolBar2 = makeToolBar(p, QStringLiteral("ToolBar2"));
    OpenPictureAction = addTool(ToolBar2, QStringLiteral("OpenPictureAction"), QStringLiteral("Open picture"), QStringLiteral("studio_open.svg"));
    SavePictureAction = addTool(ToolBar2, QStringLiteral("SavePictureAction"), QStringLiteral("Save as..."), QStringLiteral("studio_save.svg"));
    addSeparator(ToolBar2);
    DigitizeAction = addTool(ToolBar2, QStringLiteral("DigitizeAction"), QStringLiteral("Digitize"), QStringLiteral("studio_digitize.svg"));
    addSeparator(ToolBar2);
    ClearPictureAction = addTool(ToolBar2, QStringLiteral("ClearPictureAction"), QStringLiteral("Clear"), QStringLiteral("studio_clear.svg"));
    ColorSwatch = new QLabel(ToolBar2);
    ColorSwatch->setObjectName(QStringLiteral("ColorSwatch"));
    ColorSwatch->setFixedSize(38, 38);
    ColorSwatch->setToolTip(QStringLiteral("Graph color"));
    ToolBar2->addWidget(ColorSwatch);
    paintSwatch(0xFFFFFFu);
    // The three actions open up step by step: openPicture enables saving and clearing, and
    // SavePictureClick enables digitizing once there is a name to write to.
    SavePictureAction->setEnabled(false);
    DigitizeAction->setEnabled(false);
    ClearPictureAction->setEnabled(false);
    buildCalibrationTools();
    layout->addWidget(ToolBar2);

    ScrollBox1 = new QScrollArea(p);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->setBackgroundRole(QPalette::Base);
    Image1 = new DigitizingPicture;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setCursor(Qt::CrossCursor);
    // Image1 was made without a parent; the scroll area takes ownership of it here.
    ScrollBox1->setWidget(Image1);
    ScrollBox1->hide();
    layout->addWidget(ScrollBox1, 1);
    layout->addStretch(0);

    connect(OpenPictureAction, &QAction::triggered, this, &CurveStudioWindow::OpenPictureClick);
    // A picture dropped on the page opens as Open picture opens it.
    p->setAcceptDrops(true);
    p->installEventFilter(this);
    connect(SavePictureAction, &QAction::triggered, this, &CurveStudioWindow::SavePictureClick);
    connect(DigitizeAction, &QAction::triggered, this, &CurveStudioWindow::DigitizeClick);
    connect(ClearPictureAction, &QAction::triggered, this, &CurveStudioWindow::ClearPictureClick);
    connect(Image1, &DigitizingPicture::pressedAt, this, &CurveStudioWindow::Image1MouseDown);
}

void CurveStudioWindow::buildCalibrationTools()
{
    addSeparator(ToolBar2);
    auto* caption = new QLabel(QStringLiteral("Tolerance "), ToolBar2);
    ToolBar2->addWidget(caption);
    ToleranceSpin = new QSpinBox(ToolBar2);
    ToleranceSpin->setObjectName(QStringLiteral("ToleranceSpin"));
    ToleranceSpin->setRange(0, kor::kMaxColorTolerance);
    ToleranceSpin->setValue(0);
    ToleranceSpin->setToolTip(QStringLiteral("Color tolerance: a distance in RGB (0: the exact color)"));
    caption->setBuddy(ToleranceSpin);
    ToolBar2->addWidget(ToleranceSpin);
    addSeparator(ToolBar2);
    PickModeBox = new QComboBox(ToolBar2);
    PickModeBox->setObjectName(QStringLiteral("PickModeBox"));
    PickModeBox->setToolTip(QStringLiteral("What a click on the picture sets"));
    // Room for the longest item with its pixel ("Y point 2: 10000").
    PickModeBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    PickModeBox->setMinimumContentsLength(13);
    // Added in the order of kPickModes, so that the box's current index can be used as the pick
    // mode directly.
    for (const char* mode : kPickModes) PickModeBox->addItem(QString::fromLatin1(mode));
    ToolBar2->addWidget(PickModeBox);
    AxisValueEdit = new QLineEdit(ToolBar2);
    AxisValueEdit->setObjectName(QStringLiteral("AxisValueEdit"));
    AxisValueEdit->setPlaceholderText(QStringLiteral("value"));
    AxisValueEdit->setToolTip(QStringLiteral("The axis value at the chosen point"));
    AxisValueEdit->setFixedWidth(70);
    AxisValueEdit->setEnabled(false);
    ToolBar2->addWidget(AxisValueEdit);
    LogXCheck = new QCheckBox(QStringLiteral("Log X"), ToolBar2);
    LogXCheck->setObjectName(QStringLiteral("LogXCheck"));
    ToolBar2->addWidget(LogXCheck);
    LogYCheck = new QCheckBox(QStringLiteral("Log Y"), ToolBar2);
    LogYCheck->setObjectName(QStringLiteral("LogYCheck"));
    ToolBar2->addWidget(LogYCheck);
    // Connected after the items are in: the first addItem moves the current index from -1 to 0,
    // and that change should not reach the slot.
    connect(PickModeBox, &QComboBox::currentIndexChanged, this, &CurveStudioWindow::pickModeChanged);
    // textEdited comes from the user's typing and not from setText, so pickModeChanged can load a
    // stored value into the field without it being written back. Each point keeps its text
    // unparsed until digitizeOptions reads it.
    connect(AxisValueEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int mode = PickModeBox->currentIndex();
        if (mode != kPickColor) AxisPoints[mode - 1].value = text;
    });
}

// Shows the stored value of the point now chosen. For the colour mode, which has no value, the
// field is emptied and turned off; that case must be kept apart, as mode - 1 would be -1.
void CurveStudioWindow::pickModeChanged(int mode)
{
    AxisValueEdit->setEnabled(mode != kPickColor);
    AxisValueEdit->setText(mode == kPickColor ? QString() : AxisPoints[mode - 1].value);
}

void CurveStudioWindow::showPicture()
{
    bool marked = false;
    // A negative pixel means the point has not been clicked yet; column or row 0 is a valid
    // position.
    for (const AxisPoint& point : AxisPoints) marked = marked || point.pixel >= 0;
    if (!marked) {
        Image1->setPixmap(QPixmap::fromImage(WorkingBitmap));
        return;
    }
    // The marks go on a copy: the scan and the colour picking read the
    // picture as it was opened.
    QImage shown = WorkingBitmap.copy();
    QPainter painter(&shown);
    // A pen of width 0 is drawn one pixel wide.
    painter.setPen(QPen(QColor(0, 120, 215), 0, Qt::DashLine));
    for (int i = 0; i < 4; ++i) {
        const int px = AxisPoints[i].pixel;
        if (px < 0) continue;
        if (i < 2) painter.drawLine(px, 0, px, shown.height() - 1);  // an X point: its column
        else painter.drawLine(0, px, shown.width() - 1, px);         // a Y point: its row
    }
    // The painter must let go of the image before it is moved into the pixmap conversion below.
    painter.end();
    Image1->setPixmap(QPixmap::fromImage(std::move(shown)));
}

// Gathers the tolerance and both axis calibrations from the controls. Throws kor::Error for an
// axis that is half filled in or has an unreadable value, so it has to be called where that is
// caught, as DigitizeClick does.
kor::DigitizeOptions CurveStudioWindow::digitizeOptions() const
{
    kor::DigitizeOptions o;
    o.tolerance = ToleranceSpin->value();
    // Reads one axis from two neighbouring points, first = 0 for X and 2 for Y. Three cases:
    // nothing entered leaves the axis uncalibrated, a missing click or value among the two points
    // is an error, and two complete points are parsed. A pixel alone, or a value alone, already
    // counts as entered.
    const auto axis = [this](int first, const QString& name, bool log) {
        kor::AxisCalibration c;
        c.logarithmic = log;
        const AxisPoint& a = AxisPoints[first];
        const AxisPoint& b = AxisPoints[first + 1];
        const bool any = a.pixel >= 0 || b.pixel >= 0 || !a.value.trimmed().isEmpty() || !b.value.trimmed().isEmpty();
        if (!any) return c;
        if (a.pixel < 0 || b.pixel < 0 || a.value.trimmed().isEmpty() || b.value.trimmed().isEmpty())
            throw kor::Error(QStringLiteral("The %1 axis needs two points: choose \"%1 point 1\" and \"%1 point 2\", "
                                            "click each on the picture and type its value.")
                                 .arg(name));
        // The loop serves both points with one error message; comparing the addresses tells which
        // of the two values the parsed number belongs to.
        for (const AxisPoint* p : {&a, &b}) {
            double v = 0;
            if (!kor::parseAxisValue(p->value, &v))
                throw kor::Error(QStringLiteral("'%1' is not a valid value for the %2 axis.").arg(p->value, name));
            (p == &a ? c.value1 : c.value2) = v;
        }
        c.set = true;
        c.pixel1 = a.pixel;
        c.pixel2 = b.pixel;
        // Comes last, when both pixels, both values and the logarithmic flag are in place for it
        // to look at.
        c.check(name);
        return c;
    };
    o.x = axis(0, QStringLiteral("X"), LogXCheck->isChecked());
    o.y = axis(2, QStringLiteral("Y"), LogYCheck->isChecked());
    return o;
}

void CurveStudioWindow::buildDrawingPage()
{
    QWidget* p = TabSheet1;
    QVBoxLayout* layout = toolPageLayout(p);
    ToolBar1 = makeToolBar(p, QStringLiteral("ToolBar1"));
    SaveDrawingAction = addTool(ToolBar1, QStringLiteral("SaveDrawingAction"), QStringLiteral("Save as..."), QStringLiteral("studio_save.svg"));
    addSeparator(ToolBar1);
    ClearDrawingAction = addTool(ToolBar1, QStringLiteral("ClearDrawingAction"), QStringLiteral("Clear"), QStringLiteral("studio_clear.svg"));
    // Both actions are off while there is nothing drawn; PaintBox1MouseUp turns them on at the end
    // of a stroke.
    SaveDrawingAction->setEnabled(false);
    ClearDrawingAction->setEnabled(false);
    layout->addWidget(ToolBar1);
    PaintBox1 = new PaintArea(p);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    layout->addWidget(PaintBox1, 1);

    connect(SaveDrawingAction, &QAction::triggered, this, &CurveStudioWindow::SaveDrawingClick);
    connect(ClearDrawingAction, &QAction::triggered, this, &CurveStudioWindow::ClearDrawingClick);
    connect(PaintBox1, &PaintArea::pressed, this, &CurveStudioWindow::PaintBox1MouseDown);
    connect(PaintBox1, &PaintArea::released, this, &CurveStudioWindow::PaintBox1MouseUp);
}

// Handles the drag and drop events of the digitizing page. True means the event is dealt with,
// whether the file was taken or refused, and eventFilter then stops it; false lets any other event
// go its usual way.
bool CurveStudioWindow::digitizingDrop(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // The enter and move events derive from QDropEvent in Qt, so one cast serves both.
        auto* e = static_cast<QDropEvent*>(event);
        if (!kor::droppedFile(e->mimeData()).isEmpty()) e->acceptProposedAction();
        else e->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        const QString path = kor::droppedFile(e->mimeData());
        if (path.isEmpty()) {
            e->ignore();
            return true;
        }
        e->acceptProposedAction();
        // Opened once the drop is over, so that a message does not hold the
        // program that the picture came from.
        QTimer::singleShot(0, this, [this, path] { openPicture(path); });
        // The lambda holds its own copy of the path, since the event and its data are gone when it
        // runs. With this window as context, the call is dropped if the window is destroyed first.
        return true;
    }
    default:
        return false;
    }
}

bool CurveStudioWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TabSheet2 && digitizingDrop(event)) return true;
    // The chart fills what the column of controls leaves: 152 pixels are kept on the left and 3
    // above and below, so a page of 754 x 440 gives a chart of 602 x 434. Never below 1 pixel,
    // however small the page. The event still goes on to the base class.
    if (watched == TabSheet3 && event->type() == QEvent::Resize)
        Chart1->setGeometry(152, 3, qMax(1, TabSheet3->width() - 152), qMax(1, TabSheet3->height() - 6));
    return QMainWindow::eventFilter(watched, event);
}

void CurveStudioWindow::paintSwatch(QRgb rgb)
{
    // fromRgb ignores the alpha byte, so a plain 0xRRGGBB value gives an opaque colour. The
    // property keeps the colour readable from outside, apart from the style sheet that paints it.
    const QColor c = QColor::fromRgb(rgb);
    ColorSwatch->setProperty("color", c);
    ColorSwatch->setStyleSheet(QStringLiteral("QLabel { background-color: %1; border: 1px solid #808080; }").arg(c.name()));
}

// ---------------------------------------------------------------------------
// Shell

void CurveStudioWindow::Close1Click() { close(); }

void CurveStudioWindow::Clear1Click()
{
    if (PageControl1->currentIndex() == 0) ClearDrawingClick();
    else ClearPictureClick();
}

void CurveStudioWindow::About1Click()
{
    CreateAboutBox();
    kor::desktop().runModal(AboutBox);
}

// ---------------------------------------------------------------------------
// Creation

namespace {

// A construction stopped by Esc or by closing the window.
struct ConstructionCancelled {};

// While a construction runs the window stays responsive but takes no input:
// Esc cancels, closing the window cancels and closes it afterwards, and
// every other key, click and wheel turn is swallowed so that nothing else
// starts meanwhile.
class ConstructionGuard : public QObject {
public:
    // Installed on the application, not on the window, so that it sees the events of all the child
    // widgets as well. The destructor takes it off again, also when an exception unwinds the
    // construction.
    explicit ConstructionGuard(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~ConstructionGuard() override { qApp->removeEventFilter(this); }
    bool cancelled = false;
    bool closeRequested = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Only a flag is set here. keepResponsive reads it after the event loop has turned and
            // throws, so the construction stops between evaluation steps and not inside an event
            // handler.
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) cancelled = true;
            return true;
        case QEvent::ShortcutOverride:
            // Accepting tells Qt to treat the key as ordinary input and not as a shortcut; the
            // KeyPress that follows is then swallowed above.
            event->accept();  // no menu shortcut either
            return true;
        case QEvent::Close:
            // Other widgets may close as usual; the request is held back for the main window
            // alone.
            if (watched != window_) return false;
            // The window must not close while Button1Click is still on the stack. The event is
            // ignored, the wish remembered, and Button1Click closes the window once it has
            // finished.
            cancelled = closeRequested = true;
            event->ignore();
            return true;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease: return true;
        // Everything else passes, painting and timers included, which is what keeps the chart and
        // the progress bar alive.
        default: return false;
        }
    }

private:
    QWidget* window_;
};

// How long a construction works between two turns of the event loop.
constexpr qint64 kResponsiveMs = 40;

}  // namespace

// Runs one construction: reads the fields, samples the formula while adding the points to the
// chart, then fits the axes and redraws. Messages are held back in badStep and failure until after
// the redraw. The chart's old points go first, so a bad field leaves it empty.
void CurveStudioWindow::Button1Click()
{
    // The event loop turns inside this method; a second entry would clear the series and the
    // vectors that the first is still filling.
    if (Constructing) return;
    QCPGraph* series = Chart1->graph(0);
    series->data()->clear();
    Button3->setEnabled(false);
    Constructing = true;
    bool closeRequested = false;
    // A message or an error is shown over the chart as it then is: the
    // points made before it drawn, or none.
    QString badStep;
    const QString failure = kor::failureOf([&] {
        const CreationBounds bounds = creationBounds(Edit2->text(), Edit3->text());
        // The bounds are already in order; the texts follow them. "10" to "-10" becomes "-10" to
        // "10" on the page.
        if (bounds.swapped) {
            const QString t = Edit2->text();
            Edit2->setText(Edit3->text());
            Edit3->setText(t);
        }
        CreationStep step;
        // BadStepError is a kor::Error too, so it has to be caught here, before failureOf would
        // turn it into an error text. The return leaves the lambda, not the method.
        try {
            step = creationStep(bounds, Edit4->text());
        } catch (const BadStepError& e) {
            badStep = e.message();
            return;
        }
        LowerBound = bounds.lower;
        UpperBound = bounds.upper;
        Step = step.step;
        // The bar counts sample indexes: 21 samples run from 0 to 20. creationStep refuses a step
        // greater than the interval, so there are at least 2 samples; a maximum of 0 would make
        // the bar a busy indicator.
        ProgressBar1->setMaximum(step.count - 1);
        // The progress bar shows the last sample made; the event loop turns
        // every kResponsiveMs, between samples and inside a long one.
        int done = -1;
        ConstructionGuard guard(this);  // gone before any message box shows
        QElapsedTimer clock;
        clock.start();
        // Called after each sample and, as the poll function, from within a long evaluation. Most
        // calls end at the clock test, so they cost little. The bar is set before the events are
        // processed, so that it is repainted in the same turn, and the clock restarts afterwards,
        // leaving the time spent on events out of the next interval.
        auto keepResponsive = [&] {
            if (clock.elapsed() < kResponsiveMs) return;
            if (done >= 0) ProgressBar1->setValue(done);
            QCoreApplication::processEvents();
            clock.restart();
            if (guard.cancelled) throw ConstructionCancelled{};
        };
        refuseDecimalPoint(Edit1->text());
        try {
            sampleFormula(Edit1->text(), bounds.lower, step.step, step.count, SamplePositions, SampleValues,
                          [&](int i, long double x, long double y) {
                              series->addData(chartValue(x), chartValue(y));
                              done = i;
                              keepResponsive();
                          },
                          keepResponsive);
        } catch (const ConstructionCancelled&) {
            // Nothing of a cancelled construction is left to look done.
            closeRequested = guard.closeRequested;
            series->data()->clear();
            ProgressBar1->setValue(0);
            // Leaves failure and badStep empty, so a cancelled construction ends without a
            // message, and Button3 stays off. closeRequested had to be copied out because the
            // guard ends with the lambda.
            return;
        } catch (...) {
            // The bar may lag by up to one interval, so it is brought to the last good sample
            // before the error goes on to failureOf. The points made so far stay on the chart.
            if (done >= 0) ProgressBar1->setValue(done);
            throw;
        }
        ProgressBar1->setValue(done);
        Button3->setEnabled(true);
    });
    Constructing = false;
    bool found = false;
    const QCPRange keys = series->getKeyRange(found);
    // A single point has a range of size 0, which cannot be shown, so it gets 1 on each side: a
    // lone x of 5 gives 4 to 6. With no points found the axis keeps its range.
    if (found) Chart1->xAxis->setRange(keys.size() > 0 ? keys : QCPRange(keys.lower - 1, keys.upper + 1));
    const QCPRange values = series->getValueRange(found);
    if (found) {
        // A margin of 2 % keeps the curve off the frame: values from 0 to 100 are shown from -2 to
        // 102. A constant curve gets 1 on each side instead.
        const double pad = values.size() > 0 ? values.size() * 0.02 : 1;
        Chart1->yAxis->setRange(values.lower - pad, values.upper + pad);
    }
    Chart1->replot();
    if (!badStep.isEmpty()) kor::desktop().message(this, badStep);
    else if (!failure.isEmpty()) kor::desktop().error(this, failure);
    // Queued, so the window closes after this handler has returned and not underneath it.
    if (closeRequested) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void CurveStudioWindow::Button2Click()
{
    Chart1->graph(0)->data()->clear();
    // Clearing the data does not repaint the chart; the old curve would stay visible without this.
    Chart1->replot();
    Button3->setEnabled(false);
}

void CurveStudioWindow::Button3Click()
{
    const kor::FileAnswer a = kor::desktop().saveFile(this, {QStringLiteral("Save as..."), QStringLiteral("TXT|*.txt"), QStringLiteral("txt"), 1});
    if (!a.accepted) return;
    kor::guarded(this, [&] {
        kor::writeCurveFile(a.path, Edit1->text(), creationValueLines(SampleValues));
        // Inside the guarded block, so that a failed write, which throws, skips it.
        kor::desktop().message(this, QStringLiteral("Done"));
    });
}

// ---------------------------------------------------------------------------
// Digitizing

void CurveStudioWindow::OpenPictureClick()
{
    const kor::FileAnswer a = m_files.openFile(
        this, {QStringLiteral("Open picture"), QStringLiteral("Bitmap file|*.bmp|Images|*.png;*.jpg;*.jpeg;*.gif;*.bmp"), QString(), 1},
        QStringLiteral("OpenPicture"));
    if (!a.accepted) return;
    openPicture(a.path);
}

void CurveStudioWindow::openPicture(const QString& path)
{
    kor::guarded(this, [&] {
        // Read before anything is changed: if it throws, the former picture, its marks and its
        // colour remain.
        QImage picture = kor::readPicture(path);
        WorkingBitmap = picture;
        // The clicked pixels and typed values belong to the former picture, so all four points go
        // back to unset, and the items lose the pixel added to their text ("X point 1: 240"
        // becomes "X point 1").
        for (AxisPoint& point : AxisPoints) point = AxisPoint();
        for (int i = 0; i < 4; ++i) PickModeBox->setItemText(i + 1, QString::fromLatin1(kPickModes[i + 1]));
        // Called by hand, as the chosen mode has not changed and the box sends no signal; the
        // field would otherwise still show the former picture's value.
        pickModeChanged(PickModeBox->currentIndex());
        showPicture();
        // The label takes the picture's full size, and the scroll area scrolls over it instead of
        // scaling it.
        Image1->setFixedSize(WorkingBitmap.size());
        SavePictureAction->setEnabled(true);
        ScrollBox1->show();
        ClearPictureAction->setEnabled(true);
        kor::desktop().message(this, QStringLiteral("Choose the color that will be adopted for the color chart(click the mouse on the color)"));
    });
}

void CurveStudioWindow::Image1MouseDown(QPoint pixel)
{
    // Ignores clicks while there is no picture, and positions outside it, where reading a pixel
    // would be invalid.
    if (WorkingBitmap.isNull() || !WorkingBitmap.rect().contains(pixel)) return;
    const int mode = PickModeBox->currentIndex();
    if (mode != kPickColor) {
        // An axis point: the column of an X point, the row of a Y point.
        const int position = mode <= kPickX2 ? pixel.x() : pixel.y();
        AxisPoints[mode - 1].pixel = position;
        // The clicked position is shown in the list itself, for example "Y point 2: 120".
        PickModeBox->setItemText(mode, QStringLiteral("%1: %2").arg(QString::fromLatin1(kPickModes[mode])).arg(position));
        showPicture();
        // The value of the point is wanted next, so it can be typed at once, over the old text.
        // The field is enabled here, as the mode is not the colour one.
        AxisValueEdit->setFocus();
        AxisValueEdit->selectAll();
        return;
    }
    // Taken from WorkingBitmap, so a dashed mark on the screen is never picked as the curve's
    // colour. The mask drops the alpha byte: 0xFFFF0000 becomes 0xFF0000.
    PickedColor = WorkingBitmap.pixel(pixel) & 0xFFFFFFu;
    paintSwatch(PickedColor);
}

void CurveStudioWindow::SavePictureClick()
{
    const kor::FileAnswer a = kor::desktop().saveFile(this, {QStringLiteral("Save as..."), QStringLiteral("TXT|*.txt|Data base|*.kvb"), QStringLiteral("txt"), 1});
    if (!a.accepted) return;
    // Only the name is kept here; the file is written by DigitizeClick.
    OutputPath = a.path;
    // The data base filter writes a data base, its name ending in .kvb once.
    if (a.filterIndex == 2 && !isDataBasePath(OutputPath)) {
        // "curve.txt" becomes "curve.kvb", not "curve.txt.kvb"; a name with some other ending
        // keeps it and gets .kvb added.
        if (OutputPath.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) OutputPath.chop(4);
        OutputPath += QStringLiteral(".kvb");
    }
    DigitizeAction->setEnabled(true);
}

void CurveStudioWindow::DigitizeClick()
{
    if (OutputPath.isEmpty()) return;
    const bool written = kor::guarded(this, [&] {
        // Read inside the guarded block, so that an incomplete axis is reported like a write
        // error.
        const kor::DigitizeOptions options = digitizeOptions();
        if (isDataBasePath(OutputPath))
            writeLines(OutputPath, kor::digitizedDataBaseLines(WorkingBitmap, PickedColor, options), DigitizingValues);
        else
            writeLines(OutputPath,
                       kor::curveFileLines(QFileInfo(OutputPath).fileName(),
                                           kor::digitizedValueLines(WorkingBitmap, PickedColor, options)),
                       DigitizingValues);
    });
    // After a failure the name, the picture and the actions stay as they are, so the user can
    // correct an axis value and digitize again.
    if (!written) return;
    DigitizingValues.clear();
    OutputPath.clear();
    kor::desktop().message(this, QStringLiteral("Done"));
    SavePictureAction->setEnabled(false);
    DigitizeAction->setEnabled(false);
    ClearPictureClick();
    ClearPictureAction->setEnabled(false);
}

void CurveStudioWindow::ClearPictureClick()
{
    ScrollBox1->hide();
    SavePictureAction->setEnabled(false);
    DigitizeAction->setEnabled(false);
    DigitizingValues.clear();
    // With no name DigitizeClick returns at once, so a new one has to be chosen before the next
    // digitizing.
    OutputPath.clear();
    paintSwatch(0xFFFFFFu);
}

// ---------------------------------------------------------------------------
// Drawing

void CurveStudioWindow::PaintBox1MouseDown() { SaveDrawingAction->setEnabled(false); }

void CurveStudioWindow::PaintBox1MouseUp()
{
    // PaintBox1MouseDown turned saving off for the length of the stroke; with the button released
    // the image is complete and can be scanned.
    SaveDrawingAction->setEnabled(true);
    ClearDrawingAction->setEnabled(true);
}

void CurveStudioWindow::SaveDrawingClick()
{
    const kor::FileAnswer a = kor::desktop().saveFile(this, {QStringLiteral("Save"), QStringLiteral("TXT|*.txt"), QStringLiteral("txt"), 1});
    if (!a.accepted) return;
    // Scans for the ink colour of the paint area. A failed write returns here and leaves the
    // drawing in place for another attempt; it is cleared only after a successful one.
    if (!kor::guarded(this, [&] { writeScan(a.path, PaintBox1->image(), PaintArea::kInk, DrawingValues); })) return;
    SaveDrawingAction->setEnabled(false);
    kor::desktop().message(this, QStringLiteral("Done"));
    ClearDrawingClick();
}

void CurveStudioWindow::ClearDrawingClick()
{
    PaintBox1->clearArea();
    DrawingValues.clear();
    // With the area empty both actions go off, until the next stroke ends.
    SaveDrawingAction->setEnabled(false);
    ClearDrawingAction->setEnabled(false);
}

}  // namespace cs

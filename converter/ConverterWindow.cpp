#include "converter/ConverterWindow.h"
#include "ui/pictures.h"

#include "converter/Convert.h"
#include "core/database.h"

#include "converter/ConverterHelpWindow.h"

#include "ui/delimited_dialog.h"
#include "ui/desktop.h"
#include "ui/splash.h"
#include "ui/table_model.h"
#include "ui/keyboard.h"
#include "ui/window_look.h"

#include "core/error.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QTimer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QLayout>
#include <QMenuBar>
#include <QPaintEvent>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace cv {

namespace {

// The designed filter entries keep their words; the delimited text entry
// added after them, and the caption, follow the language.
QString openFilter()
{
    return QStringLiteral("Excel files|*.xls;*.xlsx|KORVANE system data base|*.kvb|Txt files|*.txt|") +
           ConverterWindow::tr("CSV files") + QStringLiteral("|*.csv;*.tsv");
}
QString caption() { return ConverterWindow::tr("\"KORVANE\" Converter"); }
const QString kSaveFilter = QStringLiteral("KORVANE system data base|*.kvb|Excel files|*.xls;*.xlsx");

const QString kXls = QStringLiteral(".xls");

// The extension a format box item stands for: "kvb" for "kvb", "xls" for "xls, xlsx".
QString itemSuffix(const QString& item) { return item.section(QLatin1Char(','), 0, 0).trimmed(); }

QIcon toolIcon(const char* name) { return kor::pictureIcon(QLatin1String(name)); }

QAction* makeAction(QObject* parent, const char* objectName, const QString& caption, const QString& hint)
{
    auto* a = new QAction(caption, parent);
    a->setObjectName(QLatin1String(objectName));
    if (!hint.isEmpty()) a->setToolTip(hint);
    return a;
}


// The format box is 67 pixels wide: its field loses its text margins and,
// where the style's arrow leaves too little room, its font shrinks (to 6
// points or 8 pixels at least) until "xls, xlsx" shows whole. Done when the
// box is laid out, that is whenever it is resized (first when it shows).
class FormatBoxFit : public QObject {
public:
    explicit FormatBoxFit(QComboBox* box) : QObject(box), m_box(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) fit();
        return false;
    }

private:
    void fit()
    {
        QLineEdit* edit = m_box->lineEdit();
        if (!edit) return;
        edit->setTextMargins(0, 0, 0, 0);
        // QComboBox lays its field out in its own resize handling, after
        // this filter: the field's place is asked of the style.
        QStyleOptionComboBox o;
        o.initFrom(m_box);
        o.editable = true;
        o.frame = true;
        const int room =
            m_box->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, m_box).width() - 4;
        QString longest;
        for (int i = 0; i < m_box->count(); ++i)
            if (m_box->itemText(i).size() > longest.size()) longest = m_box->itemText(i);
        QFont f = edit->font();
        const bool points = f.pointSizeF() > 0;
        while (QFontMetrics(f).horizontalAdvance(longest) > room) {
            if (points && f.pointSizeF() > 6)
                f.setPointSizeF(f.pointSizeF() - 1);
            else if (!points && f.pixelSize() > 8)
                f.setPixelSize(f.pixelSize() - 1);
            else
                break;
        }
        if (f != edit->font()) edit->setFont(f);
        edit->setCursorPosition(0);
    }

    QComboBox* m_box;
};

}  // namespace

ConverterWindow::ConverterWindow(const QStringList& args, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(caption());

    // Actions.
    OpenAction = makeAction(this, "OpenAction", tr("Open data base"), tr("Open data base"));
    OpenAction->setIcon(toolIcon("converter_open.svg"));
    SaveAction = makeAction(this, "SaveAction", tr("Save as..."), tr("Save as..."));
    SaveAction->setIcon(toolIcon("converter_save.svg"));
    SaveAction->setEnabled(false);
    ConvertAction = makeAction(this, "ConvertAction", tr("Convert"), tr("Convert"));
    ConvertAction->setIcon(toolIcon("converter_convert.svg"));
    ConvertAction->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    ConvertAction->setEnabled(false);
    ConvKVBAction = makeAction(this, "ConvKVBAction", tr("Convert To *.kvb"), QString());
    ConvXLSAction = makeAction(this, "ConvXLSAction", tr("Convert To *.xls"), QString());
    Exit1 = makeAction(this, "Exit1", tr("Exit"), QString());
    Exit1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    Hidetoolbar1 = makeAction(this, "Hidetoolbar1", tr("Hide toolbar"), QString());
    Hidetoolbar1->setCheckable(true);
    About1 = makeAction(this, "About1", tr("About"), QString());
    ReloadAction = makeAction(this, "ReloadAction", tr("Reload"), QString());
    ReloadAction->setShortcut(QKeySequence(Qt::Key_F5));
    ReloadAction->setEnabled(false);
    addAction(ReloadAction);

    // Tool bar: white, 23 pixels high.
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setFixedHeight(23);
    ToolBar1->setContentsMargins(0, 0, 0, 0);
    ToolBar1->layout()->setContentsMargins(1, 0, 1, 0);
    ToolBar1->layout()->setSpacing(1);
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; }"));
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    ToolBar1->addAction(OpenAction);
    ToolButton1 = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(OpenAction));
    ToolBar1->addAction(SaveAction);
    ToolButton2 = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(SaveAction));
    ToolButton3 = ToolBar1->addSeparator();
    ToolButton3->setObjectName(QStringLiteral("ToolButton3"));
    ComboBox1 = new QComboBox(ToolBar1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems({QStringLiteral("kvb"), QStringLiteral("xls, xlsx")});
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setFixedWidth(67);
    ComboBox1->setAccessibleName(tr("Format to convert to"));
    ComboBox1->lineEdit()->setAccessibleName(tr("Format to convert to"));
    new FormatBoxFit(ComboBox1);
    connect(ComboBox1, &QComboBox::currentIndexChanged, ComboBox1,
            [this] { ComboBox1->lineEdit()->setCursorPosition(0); });
    ComboBox1->setFixedHeight(21);
    ToolBar1->addWidget(ComboBox1);
    ToolBar1->addAction(ConvertAction);
    ToolButton4 = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(ConvertAction));
    const std::pair<QToolButton*, const char*> buttons[] = {
        {ToolButton1, "ToolButton1"}, {ToolButton2, "ToolButton2"}, {ToolButton4, "ToolButton4"}};
    for (const auto& [b, name] : buttons) {
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(23, 22);
        b->setAutoRaise(true);
    }

    // The grid: text cells, no fixed rows or columns, not editable.
    Table.setColCount(5);
    Table.setRowCount(5);
    Model = new kor::DataTableModel(&Table, this);
    StringGrid1 = new QTableView(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setModel(Model);
    kor::setUpGridView(StringGrid1, 22, QAbstractItemView::SingleSelection);
    StringGrid1->setAccessibleName(tr("Table to convert"));
    StringGrid1->setAccessibleDescription(tr("The cells loaded: row 0 holds the column names"));
    setCentralWidget(StringGrid1);

    // Main menu.
    File1 = menuBar()->addMenu(tr("File"));
    File1->setObjectName(QStringLiteral("File1"));
    File1->addAction(OpenAction);
    File1->addAction(SaveAction);
    File1->addAction(Exit1);
    // After the designed entries: Reload, the files opened last.
    File1->addSeparator();
    File1->addAction(ReloadAction);
    m_recentMenu = new kor::RecentFilesMenu(File1, m_files, [this](const QString& path) {
        kor::guarded(this, [&] { openByExtension(path); });
    });
    Tools1 = menuBar()->addMenu(tr("Tools"));
    Tools1->setObjectName(QStringLiteral("Tools1"));
    Tools1->addAction(ConvertAction);
    Service1 = menuBar()->addMenu(tr("Service"));
    Service1->setObjectName(QStringLiteral("Service1"));
    Service1->addAction(Hidetoolbar1);
    Help1 = menuBar()->addMenu(tr("Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Help1->addAction(About1);

    connect(OpenAction, &QAction::triggered, this, &ConverterWindow::OpenActionExecute);
    connect(SaveAction, &QAction::triggered, this, &ConverterWindow::SaveActionExecute);
    connect(ReloadAction, &QAction::triggered, this, [this] { kor::guarded(this, [this] { ReloadActionExecute(); }); });
    connect(ConvertAction, &QAction::triggered, this, &ConverterWindow::ConvertActionExecute);
    connect(ConvKVBAction, &QAction::triggered, this, &ConverterWindow::ConvKVBActionExecute);
    connect(ConvXLSAction, &QAction::triggered, this, &ConverterWindow::ConvXLSActionExecute);
    connect(Exit1, &QAction::triggered, this, &ConverterWindow::Exit1Click);
    connect(Hidetoolbar1, &QAction::toggled, this, &ConverterWindow::Hidetoolbar1Click);
    connect(About1, &QAction::triggered, this, &ConverterWindow::About1Click);

    // The keyboard: Alt and a letter opens each menu; open and save have the
    // desktop's usual keys beside the designed Convert and Exit.
    kor::keepMnemonics(menuBar());
    OpenAction->setShortcut(QKeySequence::Open);
    SaveAction->setShortcut(QKeySequence::Save);

    // Client area 489 x 295 below the menu bar, centred on the desktop.
    resize(489, 295 + menuBar()->sizeHint().height());
    kor::centreOnScreen(this);

    // Activation alone does not repaint the window (it would bring the help
    // window back the moment the user closed it): its colours are the same
    // whether it is active or not.
    // Light like every window here, also under a dark desktop theme (the
    // tool bar is white).
    QPalette colours = kor::lightPalette(palette());
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        colours.setBrush(QPalette::Inactive, r, colours.brush(QPalette::Active, r));
    }
    setPalette(colours);

    // The about box and the help window come with the main window.
    AboutBox = new kor::TAboutBox(QStringLiteral("about_converter.svg"), QSize(800, 270), this);
    AboutBox->setWindowModality(Qt::ApplicationModal);
    Form3 = new ConverterHelpWindow(this);
    connect(Form3, &ConverterHelpWindow::closedByUser, this, &ConverterWindow::helpClosed);
    kor::lightenStyledParts(this);

    FormCreate();
    // Files dropped on the window open by their extension.
    setAcceptDrops(true);
    const QString arg = args.value(0);
    if (arg.isEmpty() || !QFileInfo(arg).isFile()) return;
    // The window is not on screen yet: a delimited file's layout is
    // detected without the import dialog, and an error waits for the event
    // loop, which shows it over the window.
    const QString failure = kor::failureOf([&] { openByExtension(arg, false); });
    if (!failure.isEmpty()) QTimer::singleShot(0, this, [this, failure] { kor::desktop().error(this, failure); });
}

ConverterWindow::~ConverterWindow() = default;

void ConverterWindow::FormCreate() { TableLoaded = false; }

QMenu* ConverterWindow::createPopupMenu()
{
    // The tool bar is shown and hidden by "Hide toolbar" only.
    return nullptr;
}

void ConverterWindow::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    // A control that repaints itself (a button under the mouse, the format box)
    // lets the window paint the area behind it; that is the control's paint,
    // not the window's.
    const QWidget* parts[] = {menuBar(), ToolBar1, centralWidget()};
    const auto insidePart = [&](const QRect& painted) {
        for (const QWidget* part : parts)
            if (part && part->isVisible() && part->geometry().contains(painted)) return true;
        return false;
    };
    const QRegion& region = event->region();
    if (std::all_of(region.begin(), region.end(), insidePart)) return;
    FormPaint(region.translated(mapToGlobal(QPoint(0, 0))));
}

void ConverterWindow::FormPaint(const QRegion& region)
{
    if (!Form3 || Form3->isVisible()) return;
    // A modal window is in front: the help window could not be used now.
    if (QApplication::activeModalWidget()) return;
    if (!m_helpClosedArea.isNull()) {
        // Repainting the part of the window that the help window uncovered when
        // the user closed it: it stays closed.
        if (m_helpClosedArea.adjusted(-4, -4, 4, 4).contains(region.boundingRect())) return;
        m_helpClosedArea = QRect();
    }
    Form3->show();
}

void ConverterWindow::helpClosed(const QRect& area) { m_helpClosedArea = area.isNull() ? QRect(area.topLeft(), QSize(1, 1)) : area; }

int ConverterWindow::formatIndex() const
{
    const QString text = ComboBox1->currentText();
    const int i = ComboBox1->currentIndex();
    if (i >= 0 && ComboBox1->itemText(i) == text) return i;
    return ComboBox1->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void ConverterWindow::OpenActionExecute()
{
    kor::FileRequest request;
    request.title = tr("Open data base");
    request.filter = openFilter();
    request.filterIndex = OpenFilterIndex;
    const kor::FileAnswer answer = m_files.openFile(this, request, QStringLiteral("OpenDialog"));
    if (!answer.accepted) return;
    OpenFilterIndex = answer.filterIndex;
    kor::guarded(this, [&] { open(answer.path, answer.filterIndex); });
}

void ConverterWindow::openFile(const QString& path)
{
    kor::guarded(this, [&] { openByExtension(path); });
}

void ConverterWindow::open(const QString& path, int filterIndex, bool askLayout)
{
    // A delimited text file's layout is chosen first: cancelling the import
    // dialog leaves the grid as it was. Without the dialog it is detected.
    kor::DelimitedFormat format;
    const bool delimited = readsDelimited(path, filterIndex);
    if (delimited && askLayout && !kor::askDelimitedFormat(this, path, &format)) return;
    if (TableLoaded) ConvertAction->setEnabled(false);
    loadFile(path, filterIndex, delimited && !askLayout ? nullptr : &format);
    TableLoaded = true;
    SaveAction->setEnabled(true);
    m_files.opened(path);
    m_recentMenu->refresh();
}

void ConverterWindow::openByExtension(const QString& path, bool askLayout)
{
    kor::requireFile(path);
    const int filter = openFilterFor(path);
    if (filter == 0)
        throw kor::Error(tr("\"%1\" is not a file the converter reads: it reads .xls, .xlsx, "
                            ".kvb, .txt, .csv and .tsv files.")
                             .arg(QFileInfo(path).fileName()));
    open(path, filter, askLayout);
}

void ConverterWindow::dragEnterEvent(QDragEnterEvent* e)
{
    if (!kor::droppedFile(e->mimeData()).isEmpty()) e->acceptProposedAction();
    else e->ignore();
}

void ConverterWindow::dragMoveEvent(QDragMoveEvent* e)
{
    if (!kor::droppedFile(e->mimeData()).isEmpty()) e->acceptProposedAction();
    else e->ignore();
}

void ConverterWindow::dropEvent(QDropEvent* e)
{
    const QString path = kor::droppedFile(e->mimeData());
    if (path.isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    // Opened once the drop is over, so that a message does not hold the
    // program that the file came from.
    QTimer::singleShot(0, this, [this, path] { openFile(path); });
}

void ConverterWindow::loadFile(const QString& path, int filterIndex, const kor::DelimitedFormat* format)
{
    setWindowTitle(caption());
    std::optional<kor::DelimitedFormat> used;
    Model->change([&] {
        // The reader is the one the dialog's filter entry names, whatever the
        // file's extension.
        const kor::SheetSize size = loadTable(Table, path, filterIndex, format, &used);
        if (filterIndex == kOpenExcel) {
            RecRowCount = size.rows;
            RecColCount = size.cols;
        }
    });
    StringGrid1->scrollToTop();
    m_loadedPath = path;
    m_loadedFilter = filterIndex;
    m_loadedFormat = used;
    ReloadAction->setEnabled(true);
    // What was detected or chosen for a delimited text file shows in the caption.
    if (used) {
        setWindowTitle(QStringLiteral("%1 - %2 (%3)").arg(caption(), QFileInfo(path).fileName(), kor::describeDelimited(*used)));
        const QString warning = kor::delimitedWarning(*used);
        if (!warning.isEmpty())
            kor::desktop().message(this, QStringLiteral("%1: %2.").arg(QFileInfo(path).fileName(), warning));
    }
}

void ConverterWindow::ReloadActionExecute()
{
    if (m_loadedPath.isEmpty()) return;
    // Into a table of its own first: a file that cannot be read now (a
    // logger half way through it) leaves the grid as it was.
    kor::DataTable incoming;
    std::optional<kor::DelimitedFormat> used;
    const kor::SheetSize size =
        loadTable(incoming, m_loadedPath, m_loadedFilter, m_loadedFormat ? &*m_loadedFormat : nullptr, &used);
    Model->change([&] {
        Table = std::move(incoming);
        if (m_loadedFilter == kOpenExcel) {
            RecRowCount = size.rows;
            RecColCount = size.cols;
        }
    });
}

void ConverterWindow::SaveActionExecute()
{
    kor::FileRequest request;
    request.title = tr("Save as...");
    request.filter = kSaveFilter;
    request.defaultSuffix = SaveDefaultExt;
    request.filterIndex = SaveFilterIndex;
    const kor::FileAnswer answer = kor::desktop().saveFile(this, request);
    if (!answer.accepted) return;
    TargetName = answer.path;
    SaveFilterIndex = answer.filterIndex;
    ComboBox1->setCurrentIndex(answer.filterIndex == 2 ? 1 : 0);
    ConvertAction->setEnabled(true);
}

void ConverterWindow::ConvertActionExecute()
{
    const int item = formatIndex();
    if (!ToolBar1->isHidden()) {
        if (item >= 0) SaveDefaultExt = itemSuffix(ComboBox1->itemText(item));
    } else if (!TargetName.isEmpty()) {
        // The extension of the chosen save filter entry, added once.
        TargetName = SaveFilterIndex == 1 ? dataBaseFileName(TargetName) : workbookFileName(TargetName, kXls);
    }
    if (item == 0) ConvKVBAction->trigger();
    else if (item == 1) ConvXLSAction->trigger();
}

void ConverterWindow::ConvKVBActionExecute()
{
    if (TargetName.isEmpty()) return;
    // A table the file cannot give back as it is (an empty cell inside a
    // column) is still written; the user is told what will change.
    const QString warning = kor::readBackWarning(Table, Table.colCount(), Table.rowCount());
    if (!warning.isEmpty()) kor::desktop().message(this, warning);
    if (kor::guarded(this, [&] { exportDataBase(Table, TargetName); }))
        kor::desktop().message(this, tr("Converting completed"));
}

void ConverterWindow::ConvXLSActionExecute()
{
    if (TargetName.isEmpty()) return;
    if (kor::guarded(this, [&] { exportWorkbook(Table, TargetName); }))
        kor::desktop().message(this, tr("Converting completed"));
}

void ConverterWindow::Exit1Click() { close(); }

void ConverterWindow::Hidetoolbar1Click(bool checked) { ToolBar1->setVisible(!checked); }

void ConverterWindow::About1Click()
{
    AboutBox->show();
    AboutBox->raise();
    AboutBox->activateWindow();
}

}  // namespace cv

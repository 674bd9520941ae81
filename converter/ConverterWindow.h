#pragma once
// The converter's main window (TForm1).
// A grid loaded from a spreadsheet, a data base or a text file, written out
// again as a data base or a spreadsheet.
#include "core/datatable.h"
#include "core/delimited.h"

#include <QMainWindow>
#include <QRect>
#include <QRegion>

class QAction;
class QComboBox;
class QMenu;
class QTableView;
class QToolBar;
class QToolButton;

namespace kor {
class DataTableModel;
class TAboutBox;
}  // namespace kor

namespace cv {

class ConverterHelpWindow;

class ConverterWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ConverterWindow(QWidget* parent = nullptr);
    ~ConverterWindow() override;

    // Handlers.
    void FormCreate();
    // Shows the help window; `region` is the painted part of this window in
    // screen coordinates.
    void FormPaint(const QRegion& region);
    void OpenActionExecute();
    // Opens a file named on the command line, its reader told by its
    // extension (files dropped on the window open the same way); an
    // unknown extension is refused with a message.
    void openFile(const QString& path);
    void SaveActionExecute();
    void ConvertActionExecute();
    void ConvKVBActionExecute();
    void ConvXLSActionExecute();
    void Exit1Click();
    void Hidetoolbar1Click(bool checked);
    void About1Click();

    // Controls.
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;  // open
    QToolButton* ToolButton2 = nullptr;  // save as
    QAction* ToolButton3 = nullptr;      // separator
    QComboBox* ComboBox1 = nullptr;      // format box
    QToolButton* ToolButton4 = nullptr;  // convert
    QTableView* StringGrid1 = nullptr;
    QMenu* File1 = nullptr;
    QMenu* Tools1 = nullptr;
    QMenu* Service1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Hidetoolbar1 = nullptr;
    QAction* About1 = nullptr;

    // Actions.
    QAction* OpenAction = nullptr;
    QAction* SaveAction = nullptr;
    QAction* ConvertAction = nullptr;
    QAction* ConvKVBAction = nullptr;
    QAction* ConvXLSAction = nullptr;

    // The windows created with the main window.
    kor::TAboutBox* AboutBox = nullptr;
    ConverterHelpWindow* Form3 = nullptr;

    // The grid's cells and its model.
    kor::DataTable Table;
    kor::DataTableModel* Model = nullptr;

    // State shared by the handlers.
    bool TableLoaded = false;
    int RecRowCount = 0;  // used size of the last spreadsheet import
    int RecColCount = 0;
    QString TargetName;   // chosen with Save as, extended by Convert
    QString SaveDefaultExt;  // the save dialog's default extension
    int SaveFilterIndex = 1;  // the save dialog's chosen filter entry
    int OpenFilterIndex = 1;  // the open dialog's chosen filter entry

    // The format box's chosen item: 0 "kvb", 1 "xls, xlsx", -1 when the text
    // typed into it names neither.
    int formatIndex() const;

    // No context menu on the tool bar: "Hide toolbar" alone shows and hides it.
    QMenu* createPopupMenu() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void helpClosed(const QRect& area);
    // Reads `path` with the reader of `filterIndex`, after the import dialog
    // for a delimited text file.
    void open(const QString& path, int filterIndex);
    void loadFile(const QString& path, int filterIndex, const kor::DelimitedFormat* format);

    // Where the help window lay when the user closed it; the repaint of that
    // area alone does not bring it back.
    QRect m_helpClosedArea;
};

}  // namespace cv

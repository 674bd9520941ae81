#pragma once
// The converter's main window (TForm1).
// A grid loaded from a spreadsheet, a data base or a text file, written out
// again as a data base or a spreadsheet.
#include "core/datatable.h"
#include "core/delimited.h"
#include "ui/file_memory.h"

#include <QMainWindow>
#include <QRect>
#include <QRegion>

class QAction;
class QComboBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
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
    // args: the command-line arguments after the program's name; the first,
    // when present and naming a file, is opened by its extension.
    explicit ConverterWindow(const QStringList& args = QStringList(), QWidget* parent = nullptr);
    ~ConverterWindow() override;

    // Handlers.
    void FormCreate();
    // Shows the help window; `region` is the painted part of this window in
    // screen coordinates.
    void FormPaint(const QRegion& region);
    void OpenActionExecute();
    // Opens a file by its extension (.xls and .xlsx as a spreadsheet, .kvb as
    // a data base, .txt as a text file, .csv and .tsv as delimited text), as
    // the open dialog's filter entry of that kind would; throws kor::Error
    // for a kind it does not open. Files dropped on the window and the
    // recent files open so, a delimited file after the import dialog; the
    // command line too, its layout detected without the dialog.
    void openByExtension(const QString& path, bool askLayout = true);
    // openByExtension, its error shown in a message box.
    void openFile(const QString& path);
    // What the open dialog remembers and the recent files of the File menu.
    kor::FileMemory& fileMemory() { return m_files; }
    kor::RecentFilesMenu* recentFilesMenu() const { return m_recentMenu; }
    // File > Reload (F5): the file opened last read again into the grid,
    // with the reader and layout it was read with; a file that cannot be
    // read now leaves the grid as it was.
    void ReloadActionExecute();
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
    QAction* ReloadAction = nullptr;  // after the designed entries of File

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
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void helpClosed(const QRect& area);
    // Open after the dialog: the import dialog for a delimited text file
    // (when `askLayout`), the reader of `filterIndex`, then Save as offered;
    // throws kor::Error, the grid keeping what was read.
    void open(const QString& path, int filterIndex, bool askLayout = true);
    void loadFile(const QString& path, int filterIndex, const kor::DelimitedFormat* format);

    // Where the help window lay when the user closed it; the repaint of that
    // area alone does not bring it back.
    QRect m_helpClosedArea;
    kor::FileMemory m_files{QStringLiteral("Converter")};
    kor::RecentFilesMenu* m_recentMenu = nullptr;
    // What Reload reads: the file, its filter entry and the layout read.
    QString m_loadedPath;
    int m_loadedFilter = 0;
    std::optional<kor::DelimitedFormat> m_loadedFormat;
};

}  // namespace cv

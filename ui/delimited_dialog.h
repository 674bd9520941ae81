#pragma once
// The import dialog of a delimited text file (.csv, .tsv, or a text file
// opened as a spreadsheet): the layout detected from its first lines
// preselected (delimiter, decimal mark, header row, units row, lines passed
// over) and a preview of the first rows as the table will hold them, made
// again at every change. OK is the default button, so Enter takes the
// layout shown. Shown through the desktop seam (kor::Desktop::chooseDelimited).
#include "core/datatable.h"
#include "core/delimited.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QSpinBox;
class QTableView;

namespace kor {

class DataTableModel;

class DelimitedImportDialog : public QDialog {
    Q_OBJECT
public:
    DelimitedImportDialog(const QString& path, const DelimitedSample& sample, const DelimitedFormat& guess,
                          QWidget* parent = nullptr);

    // The layout the controls show.
    DelimitedFormat format() const;

    // The rows the preview shows at most, names included.
    static constexpr int kPreviewRows = 12;

    QComboBox* DelimiterBox = nullptr;
    QComboBox* DecimalBox = nullptr;
    QCheckBox* HeaderBox = nullptr;
    QCheckBox* UnitsBox = nullptr;
    QSpinBox* SkipBox = nullptr;
    QTableView* Preview = nullptr;
    QLabel* PreviewMessage = nullptr;  // why the preview is empty, when it is
    QDialogButtonBox* Buttons = nullptr;
    // The preview's table.
    const DataTable& previewTable() const { return m_table; }

private:
    void showFormat(const DelimitedFormat& f);
    // Another delimiter: the rest detected again with it.
    void delimiterChosen();
    void refresh();

    DelimitedSample m_sample;
    DataTable m_table;
    DataTableModel* m_model = nullptr;
};

// The layout of the delimited text file at `path`: detected from its first
// lines, then shown in the import dialog through the desktop. False when the
// user cancelled; throws kor::Error when the file cannot be read as text.
bool askDelimitedFormat(QWidget* parent, const QString& path, DelimitedFormat* format);

}  // namespace kor

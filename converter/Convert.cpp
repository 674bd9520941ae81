#include "converter/Convert.h"

#include "core/database.h"
#include "core/table_readers.h"

#include <QFileInfo>

#include <climits>

namespace cv {

namespace {

// The converter counts rows and columns in 32 bits; the table adds two rows
// below a sheet.
constexpr int kMaxSheetCount = INT_MAX - 2;

const QString kKvb = QStringLiteral(".kvb");
const QString kXls = QStringLiteral(".xls");
const QString kXlsx = QStringLiteral(".xlsx");

// The target name with its extension made that of the file really written:
// a known extension of the other type (given by the save dialog's default
// extension, or typed) is replaced, a name without one gets the type's own.
QString withExtension(const QString& targetName, const QStringList& own, const QStringList& other, const QString& add)
{
    for (const QString& e : own)
        if (targetName.endsWith(e, Qt::CaseInsensitive)) return targetName;
    for (const QString& e : other)
        if (targetName.endsWith(e, Qt::CaseInsensitive) && targetName.size() > e.size())
            return targetName.left(targetName.size() - e.size()) + add;
    return targetName + add;
}

}  // namespace

// The filter entries are numbered as the readers.
static_assert(kOpenExcel == int(kor::TableReader::Spreadsheet) && kOpenDataBase == int(kor::TableReader::DataBase) &&
              kOpenText == int(kor::TableReader::Text) && kOpenCsv == int(kor::TableReader::Delimited));

int openFilterFor(const QString& path)
{
    const std::optional<kor::TableReader> reader = kor::readerForExtension(kor::extensionOf(path), true);
    return reader ? int(*reader) : 0;
}

bool readsDelimited(const QString& path, int filterIndex)
{
    return filterIndex == kOpenCsv || (filterIndex == kOpenExcel && kor::isTextFile(path));
}

kor::SheetSize loadTable(kor::DataTable& table, const QString& path, int filterIndex,
                         const kor::DelimitedFormat* format, std::optional<kor::DelimitedFormat>* used)
{
    if (used) used->reset();
    // Every cell of the previous table is emptied, not only the used range
    // of the last spreadsheet: a data base or text file loaded before would
    // otherwise leave cells that show through the new table and are written
    // with it.
    table.clearCells();
    table.setColCount(1);
    table.setRowCount(1);
    switch (filterIndex) {
    case kOpenExcel: {
        kor::DelimitedFormat read;
        bool text = false;
        const kor::SheetSize size = kor::importSheetOrText(table, path, kMaxSheetCount, format, &read, &text);
        if (text && used) *used = read;
        return size;
    }
    case kOpenCsv: {
        const kor::DelimitedFormat read = kor::loadDelimited(table, path, format);
        if (used) *used = read;
        break;
    }
    case kOpenDataBase:
        kor::loadDataBase(table, path);
        break;
    case kOpenText:
        kor::loadTextFile(table, path);
        break;
    default:
        break;
    }
    return {};
}

QString dataBaseFileName(const QString& targetName)
{
    return withExtension(targetName, {kKvb}, {kXlsx, kXls}, kKvb);
}

QString workbookFileName(const QString& targetName, const QString& missing)
{
    return withExtension(targetName, {kXlsx, kXls}, {kKvb}, missing);
}

void exportDataBase(const kor::DataTable& table, const QString& targetName)
{
    kor::writeDataBase(table, dataBaseFileName(targetName));
}

void exportWorkbook(const kor::DataTable& table, const QString& targetName)
{
    kor::exportSpreadsheet(table, table.colCount(), table.rowCount(), workbookFileName(targetName));
}

}  // namespace cv

#include "converter/Convert.h"

#include "core/database.h"

#include <climits>

namespace cv {

namespace {

// The converter counts rows and columns in 32 bits; the table adds two rows
// below a sheet.
constexpr int kMaxSheetCount = INT_MAX - 2;

const QString kKvb = QStringLiteral(".kvb");

}  // namespace

kor::SheetSize loadTable(kor::DataTable& table, const QString& path, int filterIndex)
{
    // Every cell of the previous table is emptied, not only the used range
    // of the last spreadsheet: a data base or text file loaded before would
    // otherwise leave cells that show through the new table and are written
    // with it.
    table.clearCells();
    table.setColCount(1);
    table.setRowCount(1);
    switch (filterIndex) {
    case kOpenExcel:
        return kor::importSpreadsheet(table, path, kMaxSheetCount);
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
    return targetName.endsWith(kKvb, Qt::CaseInsensitive) ? targetName : targetName + kKvb;
}

void exportDataBase(const kor::DataTable& table, const QString& targetName)
{
    kor::writeDataBase(table, dataBaseFileName(targetName));
}

void exportWorkbook(const kor::DataTable& table, const QString& targetName)
{
    kor::exportSpreadsheet(table, table.colCount(), table.rowCount(), targetName);
}

}  // namespace cv

#include "spreadsheet.h"

#include "error.h"

namespace kor {

SheetSize importSpreadsheet(DataTable&, const QString& path, int)
{
    throw Error(QStringLiteral("Cannot read spreadsheet \"%1\": not implemented yet.").arg(path));
}

void exportSpreadsheet(const DataTable&, int, int, const QString& path)
{
    throw Error(QStringLiteral("Cannot write spreadsheet \"%1\": not implemented yet.").arg(path));
}

}  // namespace kor

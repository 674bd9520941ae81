/*
 * Finds a file's reader by walking a fixed table of extension lists in order; the first row
 * holding the extension wins, and an unlisted or empty one gives nothing.
 */
#include "core/table_readers.h"

#include <QFileInfo>
#include <QStringList>

namespace kor {

namespace {

struct ReaderRow {
    TableReader reader;
    QStringList extensions;  // as the workbench's command line takes them
    bool anyCase;            // also there in any case
};

const ReaderRow& row(int i)
{
    static const ReaderRow rows[] = {
        {TableReader::Spreadsheet,
         {QStringLiteral(".XLS"), QStringLiteral(".xls"), QStringLiteral(".xlsx"), QStringLiteral(".XLSx")},
         false},
        {TableReader::DataBase, {QStringLiteral(".kvb"), QStringLiteral(".KVB")}, false},
        {TableReader::Text, {QStringLiteral(".txt"), QStringLiteral(".TXT")}, false},
        {TableReader::Delimited, {QStringLiteral(".csv"), QStringLiteral(".tsv")}, true},
    };
    return rows[i];
}
// Must match the number of rows in row(), which indexes without a bounds check.
constexpr int kRows = 4;

}  // namespace

QString extensionOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "a.tar.gz" gives ".gz", and "a." gives just ".".
    return dot < 0 ? QString() : name.mid(dot);
}

std::optional<TableReader> readerForExtension(const QString& ext, bool anyCase)
{
    for (int i = 0; i < kRows; ++i) {
        const ReaderRow& r = row(i);
        // Either flag is enough: ".Csv" matches without anyCase, ".Xlsx" only with it.
        if (r.extensions.contains(ext, anyCase || r.anyCase ? Qt::CaseInsensitive : Qt::CaseSensitive))
            return r.reader;
    }
    return std::nullopt;
}

}  // namespace kor

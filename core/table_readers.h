#pragma once
// Which reader opens a table file, told by its extension: one table for the
// workbench's command line (and the files dropped on it or opened again from
// the recent files), the converter's command line and korvane_batch. The
// readers are numbered as the open dialogs of both programs number their
// filter entries.
#include <QString>

#include <optional>

namespace kor {

enum class TableReader { Spreadsheet = 1, DataBase = 2, Text = 3, Delimited = 4 };

// The part of a file's name from its last dot, the dot included, as it is
// spelled; empty without a dot.
QString extensionOf(const QString& path);

// The reader for an extension. `anyCase` compares in any case (the
// converter); without it the extensions are taken as the workbench lists
// them (.xls, .XLS, .xlsx, .XLSx, .kvb, .KVB, .txt, .TXT), and .csv and .tsv
// in any case. Nothing for another extension.
std::optional<TableReader> readerForExtension(const QString& ext, bool anyCase);

}  // namespace kor

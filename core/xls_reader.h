#pragma once
// Reading the first worksheet of an .xls workbook (a compound document
// holding a BIFF workbook stream) through freexl.
//
// freexl is handed only files that passed our own checks: at most
// kMaxXlsBytes long and a compound document header whose sector structure
// fits the file. It reads the file by the path it was given (the file the
// user chose to open). Formula results are not read by freexl: a formula
// cell of an .xls comes in empty. freexl gives booleans as the numbers 1 and
// 0: which cells are booleans is read from the workbook stream's own records
// (in the same child process), and they read True and False; the dates
// freexl tells read as the .xlsx reader's do.
#include "core/xlsx_sheet.h"

#include <QByteArray>
#include <QString>

namespace kor::xls {

constexpr qint64 kMaxXlsBytes = qint64(64) << 20;

// Checks the first bytes of a compound document (at least the 512-byte
// header) against the file's size; throws kor::Error with the reason.
void checkCompoundHeader(const QByteArray& head, qint64 fileSize);

// The first worksheet of the workbook at `path`, numbers in the general
// number format with the locale's decimal separator.
SheetContent readWorkbook(const QString& path, int maxCount);

}  // namespace kor::xls

#pragma once
// Text files of the suite: read whole into lines, written whole from lines.
//  - CR, LF and CR LF each end a line; a final break makes no extra entry.
//  - A byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE. Without one the
//    text is UTF-8; a file that is not valid UTF-8 is read as Windows-1251,
//    the 8-bit code page files of the original platform were written in.
//  - Written as UTF-8 without BOM, CR LF after every line, through QSaveFile:
//    a failed write never destroys the previous file.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kor {

QString decodeText(const QByteArray& bytes);
QStringList splitLines(const QString& text);
QByteArray encodeLines(const QStringList& lines);

// Throws kor::Error with the platform-like message when the file cannot be read.
QStringList readTextLines(const QString& path);
// Throws kor::Error when the file cannot be written; the old file then stays whole.
void writeTextLines(const QString& path, const QStringList& lines);
// Writes raw bytes the same safe way.
void writeFileSafely(const QString& path, const QByteArray& bytes);

QString cannotOpenMessage(const QString& path, const QString& reason);
QString cannotCreateMessage(const QString& path, const QString& reason);

}  // namespace kor

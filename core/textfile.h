#pragma once
// Text files of the suite: read whole into lines, written whole from lines.
//  - CR, LF and CR LF each end a line; a final break makes no extra entry.
//  - A byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE. Without one the
//    text is UTF-8; a file that is not valid UTF-8 is read as Windows-1251,
//    the 8-bit code page files of the original platform were written in.
//  - Written as UTF-8 without BOM, CR LF after every line. An entry cannot
//    hold a line break: a break inside an entry (CR, LF or CR LF) is written
//    as one blank.
//  - Saved safely: the bytes go to a temporary file beside the target
//    (".NAME.korvane-save.HOST.PID.XXXXXX"), every write checked, synced to
//    the disk, then renamed over the target. Any failure (a full disk, a file
//    size limit) removes the temporary file, leaves the old file whole and
//    says why in the system's words ("No space left on device"). A save
//    clears the temporary files that saves killed earlier left in its
//    folder (their process gone), and no other file.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kor {

QString decodeText(const QByteArray& bytes);
QStringList splitLines(const QString& text);
QByteArray encodeLines(const QStringList& lines);
// The text with each line break in it (CR, LF or CR LF) turned into a blank.
QString singleLine(const QString& text);

// Throws kor::Error with the platform-like message when the file cannot be read.
QStringList readTextLines(const QString& path);
// Throws kor::Error when the file cannot be written; the old file then stays whole.
void writeTextLines(const QString& path, const QStringList& lines);
// Writes raw bytes the same safe way.
void writeFileSafely(const QString& path, const QByteArray& bytes);
// The same, giving the reason of a failure ("No space left on device") in
// place of throwing; empty when the file was saved.
QString saveFileSafely(const QString& path, const QByteArray& bytes);

QString cannotOpenMessage(const QString& path, const QString& reason);
QString cannotCreateMessage(const QString& path, const QString& reason);

}  // namespace kor

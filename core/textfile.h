#pragma once
// Text files of the suite: read line by line (LineReader) or whole into a
// list of lines, written whole from lines. Only regular files are read.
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
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QStringDecoder>
#include <QStringView>

#include <functional>

namespace kor {

// Why a path cannot be read as a file of the user's: "it is a folder", "it is
// a pipe (FIFO)", "it is a device", "it is a socket"; empty for a regular file
// (or a link to one) and for a path that does not exist, which opening then
// reports. Asked before a file is opened: opening a FIFO waits for a writer.
QString irregularFileReason(const QString& path);
// Throws kor::Error "Cannot open file ..." with that reason.
void requireRegularFile(const QString& path);
// The largest file the suite reads (a table of 10^8 cells fits in it).
constexpr qint64 kMaxReadBytes = qint64(4) << 30;
// Why a file of `size` bytes is not read: "it is 5.2 GB (5 600 000 000
// bytes), larger than the 4 GB a file may be"; empty within kMaxReadBytes.
QString fileTooLargeReason(qint64 size);
// The bytes of a regular file, read whole; a file beyond kMaxReadBytes is
// refused before anything is read. Throws kor::Error.
QByteArray readFileBytes(const QString& path);

// The lines of a text one at a time, by the rules above, without a list of
// them and without a decoded copy of the text: the reader keeps the file's
// bytes and finds each line in them (memchr). A line of ASCII bytes is given
// as those bytes, others are decoded one at a time into a buffer, so a file
// costs its size and its longest line while it is read. Gives the same lines
// as splitLines(decodeText(bytes)).
//
//     kor::LineReader lines = kor::LineReader::open(path);  // throws kor::Error
//     QStringView line;
//     while (lines.next(&line)) ...;  // line valid until the next call
class LineReader {
public:
    explicit LineReader(QByteArray bytes);
    static LineReader open(const QString& path);

    // One line: its bytes when they are all ASCII (each byte one character,
    // nothing decoded), else its decoded text. Valid until the next call.
    struct Line {
        bool ascii = true;
        QLatin1String bytes;
        QStringView text;
    };

    // The next line; false after the last one.
    bool next(Line* line);
    bool next(QStringView* line);
    // The number of lines given so far.
    qsizetype count() const { return m_count; }
    // When the text is ASCII throughout (every line comes as bytes), the
    // bytes of the lines not given yet, for a reader that splits them itself
    // (at CR, LF or CR LF, as next() does); the reader is at its end then
    // (count() leaves them out). False for any other text.
    bool takeAsciiRest(const char** bytes, qsizetype* size);

private:
    enum class Encoding { Latin1, Utf8, Cp1251, Utf16LE, Utf16BE };
    bool nextWide(Line* line);
    bool giveLine(Line* line, const char* p, qsizetype size, qsizetype after);

    QByteArray m_bytes;
    Encoding m_encoding = Encoding::Latin1;
    qsizetype m_start = 0;  // the first byte of text, after a byte-order mark
    qsizetype m_pos = 0;    // the first byte of the next line
    qsizetype m_lf = -1;    // the next LF at or after m_pos (the size when none), -1 not yet looked for
    QString m_text;         // the last decoded line
    qsizetype m_count = 0;
    QStringDecoder m_utf16;
};

QString decodeText(const QByteArray& bytes);
// Windows-1251 text, the fallback of decodeText() for text that is not UTF-8.
QString decodeCp1251(const char* p, qsizetype n);
QStringList splitLines(const QString& text);
QByteArray encodeLines(const QStringList& lines);
// The text with each line break in it (CR, LF or CR LF) turned into a blank.
QString singleLine(const QString& text);

// Throws kor::Error with the platform-like message when the file cannot be read.
// For files of any size LineReader gives the same lines without the list.
QStringList readTextLines(const QString& path);
// Throws kor::Error when the file cannot be written; the old file then stays whole.
void writeTextLines(const QString& path, const QStringList& lines);
// Writes raw bytes the same safe way.
void writeFileSafely(const QString& path, const QByteArray& bytes);
// The same, giving the reason of a failure ("No space left on device") in
// place of throwing; empty when the file was saved.
QString saveFileSafely(const QString& path, const QByteArray& bytes);
// The same safe save of bytes made as they are written: `produce` hands
// each piece to the sink it is given, so a long file is never held whole.
// A failed write is reported when `produce` returns (the pieces after it
// are dropped); an exception from `produce` removes the temporary file and
// goes on.
using ByteSink = std::function<void(const char* data, qsizetype size)>;
QString saveFileSafely(const QString& path, const std::function<void(const ByteSink&)>& produce);
void writeFileSafely(const QString& path, const std::function<void(const ByteSink&)>& produce);

QString cannotOpenMessage(const QString& path, const QString& reason);
QString cannotCreateMessage(const QString& path, const QString& reason);

}  // namespace kor

#pragma once
// Following a file that another program is writing (a logger's capture).
//
// After the file was read whole, poll() tells at each change what became of
// it: nothing new, whole lines appended after an unchanged old content, a
// file rewritten (truncated, replaced by a rename over it, changed inside),
// or a file that is not there. Only complete lines are handed over: a last
// line without its line break waits until its break arrives, so a row is
// never taken half written.
//
// The old content counts as unchanged when the file is the same file (the
// same device and inode), no shorter than what was read, and its first and
// last bytes read (up to 4 KB each) are as they were. A file in UTF-16 is
// always read whole.
#include "core/delimited.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kor {

class FileFollow {
public:
    enum class Change {
        None,       // nothing to take (unchanged, or only a line still being written)
        Appended,   // `bytes`: whole lines after what was taken
        Rewritten,  // read it whole again
        Gone,       // not there now (deleted, or between a remove and a rename)
    };
    struct Result {
        Change change = Change::None;
        QByteArray bytes;
        // The last row taken so far came from a line without its break (the
        // file as it was first opened); it is part of `bytes` again now.
        bool replacesLastRow = false;
    };

    // Starts following `path`, whose content when read was `bytes`. The
    // part after the last line break (a line without its break) counts as
    // taken when `tailTaken`: the first append then says it is replaced.
    void start(const QString& path, const QByteArray& bytes, bool tailTaken = false);
    void stop();
    bool following() const { return !m_path.isEmpty(); }
    const QString& path() const { return m_path; }

    // Looks at the file now. After Appended, what was handed over counts as
    // taken; after Rewritten or Gone the caller reads the file whole and
    // calls start() again (or stop()).
    Result poll();

    // What a full read while following takes of `bytes`: up to and with the
    // last line break (a file without any break: nothing).
    static QByteArray completeLines(const QByteArray& bytes);
    // The length of that part.
    static qsizetype completeLength(const QByteArray& bytes);

    // How many bytes are taken (whole lines).
    qint64 taken() const { return m_taken; }

private:
    QString m_path;
    qint64 m_taken = 0;     // bytes up to and with the last line break taken
    QByteArray m_head;      // the first bytes of the file (at most 4 KB of the taken part)
    QByteArray m_end;       // the last bytes taken (at most 4 KB)
    std::uint64_t m_device = 0, m_inode = 0;
    bool m_wholeOnly = false;  // UTF-16: read whole at every change
    bool m_tailTaken = false;
};

// The rows that whole lines appended to a followed file add to its table.
// `replaceLast`: the table's last row came from a line without its break,
// which `bytes` hold again whole, so it is dropped first. Return the number
// of rows the table has now. Throw kor::Error as the readers do (the caller
// then reads the file whole).
//
// A delimited file's lines are read as its rows are (the layout it was read
// with, no header, no lines skipped); a text file's, one value a line.
int appendDelimitedRows(DataTable& table, const QByteArray& bytes, const DelimitedFormat& format, bool replaceLast);
int appendTextRows(DataTable& table, const QByteArray& bytes, bool replaceLast);

}  // namespace kor

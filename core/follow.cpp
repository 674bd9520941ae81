/*
 * Detects what became of a followed file between polls and turns appended bytes into table rows.
 * start() records how many bytes end in a line break, samples of both ends of that part and the
 * file's device and inode; poll() compares the file with this record and moves it forward only
 * when it hands over whole lines. Those bytes then go to one of the two append functions, which
 * work on the table alone and share no state with the follower.
 */
#include "core/follow.h"

#include "core/textfile.h"

#include <QFile>

#include <sys/stat.h>

#include <limits>

namespace kor {

namespace {

constexpr qsizetype kCheck = 4096;

bool isUtf16(const QByteArray& bytes)
{
    return bytes.size() >= 2 && ((uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) ||
                                 (uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF));
}

// Fills the outputs only when stat succeeds; a false return leaves them as they were.
bool identity(const QString& path, std::uint64_t* device, std::uint64_t* inode, qint64* size, bool* regular)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    *device = std::uint64_t(st.st_dev);
    *inode = std::uint64_t(st.st_ino);
    *size = qint64(st.st_size);
    *regular = S_ISREG(st.st_mode);
    return true;
}

}  // namespace

// Returns 0 when there is no usable break, as both searches then give -1. For "a\r\nb\r" the final
// CR is passed over, the LF at index 2 wins and the result is 3.
qsizetype FileFollow::completeLength(const QByteArray& bytes)
{
    const qsizetype lf = bytes.lastIndexOf('\n');
    qsizetype cr = bytes.lastIndexOf('\r');
    // A CR at the very end may be the first half of CR LF: it waits.
    if (cr >= 0 && cr == bytes.size() - 1) cr = cr > 0 ? bytes.lastIndexOf('\r', cr - 1) : -1;
    const qsizetype last = std::max(lf, cr);
    return last + 1;
}

QByteArray FileFollow::completeLines(const QByteArray& bytes) { return bytes.left(completeLength(bytes)); }

void FileFollow::start(const QString& path, const QByteArray& bytes, bool tailTaken)
{
    m_path = path;
    m_wholeOnly = isUtf16(bytes);
    m_taken = completeLength(bytes);
    m_head = bytes.left(std::min(m_taken, kCheck));
    m_end = bytes.mid(m_taken - std::min(m_taken, kCheck), std::min(m_taken, kCheck));
    // The unbroken tail is not counted in m_taken, so the next append delivers it again from its
    // first byte.
    m_tailTaken = tailTaken && m_taken < bytes.size();
    qint64 size = 0;
    bool regular = false;
    // Without an identity both ids become 0, so a file that turns up later with other ids is
    // reported as Rewritten.
    if (!identity(path, &m_device, &m_inode, &size, &regular)) m_device = m_inode = 0;
}

void FileFollow::stop()
{
    m_path.clear();
    m_head.clear();
    m_end.clear();
    m_taken = 0;
    m_tailTaken = false;
}

FileFollow::Result FileFollow::poll()
{
    Result r;
    if (m_path.isEmpty()) return r;
    std::uint64_t device = 0, inode = 0;
    qint64 size = 0;
    bool regular = false;
    if (!identity(m_path, &device, &inode, &size, &regular)) {
        r.change = Change::Gone;
        return r;
    }
    // These checks need no reading, so they come before the file is opened. A Rewritten or Gone
    // result leaves the record untouched.
    if (!regular || m_wholeOnly || device != m_device || inode != m_inode || size < m_taken) {
        r.change = Change::Rewritten;
        return r;
    }
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.change = Change::Rewritten;  // the full read says why
        return r;
    }
    if (f.read(m_head.size()) != m_head) {
        r.change = Change::Rewritten;
        return r;
    }
    // This read also leaves the position at m_taken, where the read of the added bytes begins.
    if (!f.seek(m_taken - m_end.size()) || f.read(m_end.size()) != m_end) {
        r.change = Change::Rewritten;
        return r;
    }
    if (size == m_taken) return r;
    const QByteArray added = f.read(size - m_taken);
    const qsizetype whole = completeLength(added);
    if (whole == 0) return r;  // a line still being written
    r.change = Change::Appended;
    r.bytes = added.left(whole);
    r.replacesLastRow = m_tailTaken;
    m_tailTaken = false;
    m_taken += whole;
    // A head shorter than the limit grows with the file: with 100 bytes taken and 5000 added, it
    // becomes 4096 bytes.
    if (m_head.size() < kCheck) {
        f.seek(0);
        m_head = f.read(std::min(m_taken, kCheck));
    }
    const QByteArray joined = m_end + r.bytes;
    m_end = joined.right(std::min<qsizetype>(joined.size(), kCheck));
    return r;
}

namespace {

void dropLastRow(DataTable& table)
{
    const int last = table.rowCount() - 1;
    // Row 0 holds the column names.
    if (last < 1) return;  // the names stay
    for (int c = 0; c < table.colCount(); ++c)
        if (!table.isEmpty(c, last)) table.setCell(c, last, QStringView());
    table.setRowCount(last);
}

}  // namespace

int appendDelimitedRows(DataTable& table, const QByteArray& bytes, const DelimitedFormat& format, bool replaceLast)
{
    if (replaceLast) dropLastRow(table);
    // The bytes start in the middle of the file, so with the original settings the first new
    // records would be taken as names or units, or skipped.
    DelimitedFormat rows = format;
    rows.header = false;
    rows.units = false;
    rows.skip = 0;
    DataTable added;
    readDelimitedText(added, decodeText(bytes), rows, std::numeric_limits<int>::max());
    // Row 0 of `added` holds made-up names; its records follow.
    const int first = table.rowCount();
    const int count = added.rowCount() - 1;
    if (count <= 0) return table.rowCount();
    if (added.colCount() > table.colCount()) table.setColCount(added.colCount());
    // The sum is made in 64 bits, so it cannot overflow an int.
    table.setRowCount(qint64(first) + count);
    for (int c = 0; c < added.colCount(); ++c)
        added.forEachCell(c, [&](int row, QStringView text) {
            // With 10 rows in the table, row 1 of the added ones lands in row 10.
            if (row > 0) table.setCell(c, first + row - 1, text);
        });
    return table.rowCount();
}

int appendTextRows(DataTable& table, const QByteArray& bytes, bool replaceLast)
{
    if (replaceLast) dropLastRow(table);
    const QStringList lines = splitLines(decodeText(bytes));
    int row = table.rowCount();
    table.setRowCount(qint64(row) + lines.size());
    for (const QString& line : lines) table.setCell(0, row++, line);
    return table.rowCount();
}

}  // namespace kor

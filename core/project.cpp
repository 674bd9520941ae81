#include "core/project.h"

#include "core/database.h"
#include "core/error.h"
#include "core/numbers.h"
#include "core/textfile.h"

namespace kor {

namespace {

// Line `index` as a whole number; throws the list-index error for a missing
// line and the conversion error for a line that is not a number.
int projectInt(const QStringList& lines, int index)
{
    if (index < 0 || index >= lines.size()) throw missingLine(index);
    try {
        return toInt(lines[index]);
    } catch (const Error& e) {
        throw Error(e.message(), index);
    }
}

// A line the replay does not use: it must be there (the records after it
// are counted from it), but what it says is not checked; a whole number is
// kept so the record comes back as it was stored, anything else gives
// `unused`.
int unusedInt(const QStringList& lines, int index, int unused)
{
    if (index < 0 || index >= lines.size()) throw missingLine(index);
    try {
        return toInt(lines[index]);
    } catch (const Error&) {
        return unused;
    }
}

int scheduleSmoothing(int code)
{
    switch (code) {
    case kProjectScheduleNone: return kSmoothNone;
    case kProjectScheduleLsm: return kSmoothLsm;
    case kProjectScheduleSpline: return kSmoothSpline;
    default: return 0;  // unknown: the replay leaves the choice as it is
    }
}

int scheduleCode(int smoothing)
{
    switch (smoothing) {
    case kSmoothLsm: return kProjectScheduleLsm;
    case kSmoothSpline: return kProjectScheduleSpline;
    default: return kProjectScheduleNone;
    }
}

// The records, read in replay order; stops at the first bad line.
void readRecords(const QStringList& lines, Project& p)
{
    p.recordsRead = 0;
    for (int s = 0; s < kProjectSlots; ++s) {
        const int a = scheduleColumnLine(s);
        const int column = projectInt(lines, a);
        if (column >= 0) {
            ScheduleRecord& r = p.scheduleSlots[size_t(s)];
            r.column = column;
            r.smoothing = scheduleSmoothing(projectInt(lines, a + 1));
            // A raw schedule has no derivative and no degree to replay.
            const bool raw = r.smoothing == kSmoothNone;
            r.derivative = (raw ? unusedInt(lines, a + 2, 0) : projectInt(lines, a + 2)) == 1;
            r.degree = raw ? unusedInt(lines, a + 3, 0) : projectInt(lines, a + 3);
            p.slotUsed[size_t(s)] = true;
        }
        ++p.recordsRead;
    }
    // The portraits' smoothing codes are the smoothing values themselves.
    const int phaseColumn = projectInt(lines, kProjectPhaseLine);
    if (phaseColumn >= 0) {
        p.phase.column = phaseColumn;
        p.phase.smoothing = projectInt(lines, kProjectPhaseLine + 1);
        p.phase.degree = projectInt(lines, kProjectPhaseLine + 2);
        p.phase.present = true;
    }
    ++p.recordsRead;
    const int x = projectInt(lines, kProjectPseudoPhaseLine);
    const int y = projectInt(lines, kProjectPseudoPhaseLine + 1);
    if (x >= 0 && y >= 0) {
        p.pseudoPhase.xColumn = x;
        p.pseudoPhase.yColumn = y;
        p.pseudoPhase.smoothing = projectInt(lines, kProjectPseudoPhaseLine + 2);
        p.pseudoPhase.degree = projectInt(lines, kProjectPseudoPhaseLine + 3);
        p.pseudoPhase.present = true;
    }
    ++p.recordsRead;
}

}  // namespace

Project readProject(const QStringList& lines, DataTable& table)
{
    projectInt(lines, 0);
    table.setColCount(declaredCountAt(lines[0], true, 0));
    projectInt(lines, 1);
    table.setRowCount(declaredCountAt(lines[1], false, 1));
    if (lines.size() > kProjectHeaderLines) placeColumnRun(table, lines, kProjectHeaderLines);

    Project p;
    try {
        readRecords(lines, p);
    } catch (const Error& e) {
        p.failure = e.message();
        p.failureLine = e.line();
        p.failureLineMissing = e.lineMissing();
    }
    return p;
}

Project readProject(const QByteArray& bytes, DataTable& table)
{
    // One pass: the header lines are kept (33 at most), the cells go
    // straight into the table; then the records are read from the header
    // (the counts are set again, the cells stay).
    QStringList header;
    {
        LineReader lines(bytes);
        readCountsAndCells(table, lines, kProjectHeaderLines, &header);
    }
    return readProject(header, table);
}

QStringList projectHeader(const QByteArray& bytes)
{
    QStringList header;
    LineReader lines(bytes);
    QStringView line;
    while (header.size() < kProjectHeaderLines && lines.next(&line)) header.append(line.toString());
    return header;
}

Project readProjectFile(const QString& path, DataTable& table)
{
    const QByteArray bytes = readFileBytes(path);
    return readingFile(path, [&] { return readProject(bytes, table); });
}

namespace {

// The lines before the table's cells: the counts and the records.
QStringList headerLines(const DataTable& table, const ProjectRecords& records)
{
    QStringList out;
    const int cols = table.colCount();
    const int rows = table.rowCount();
    out.reserve(kProjectHeaderLines);
    out.append(QString::number(cols));
    out.append(QString::number(rows));
    for (int i = 2; i < kProjectHeaderLines; ++i) out.append(QStringLiteral("-1"));
    for (int s = 0; s < records.schedules.size() && s < kProjectSlots; ++s) {
        const ScheduleRecord& r = records.schedules[s];
        const int a = scheduleColumnLine(s);
        out[a] = QString::number(r.column);
        out[a + 1] = QString::number(scheduleCode(r.smoothing));
        out[a + 2] = r.derivative ? QStringLiteral("1") : QStringLiteral("0");
        out[a + 3] = QString::number(r.degree);
    }
    if (records.phase.present) {
        out[kProjectPhaseLine] = QString::number(records.phase.column);
        out[kProjectPhaseLine + 1] = QString::number(records.phase.smoothing);
        out[kProjectPhaseLine + 2] = QString::number(records.phase.degree);
    }
    if (records.pseudoPhase.present) {
        out[kProjectPseudoPhaseLine] = QString::number(records.pseudoPhase.xColumn);
        out[kProjectPseudoPhaseLine + 1] = QString::number(records.pseudoPhase.yColumn);
        out[kProjectPseudoPhaseLine + 2] = QString::number(records.pseudoPhase.smoothing);
        out[kProjectPseudoPhaseLine + 3] = QString::number(records.pseudoPhase.degree);
    }
    return out;
}

}  // namespace

QStringList projectLines(const DataTable& table, const ProjectRecords& records)
{
    QStringList out = headerLines(table, records);
    const int cols = table.colCount();
    const int rows = table.rowCount();
    // Sized from what is stored, never from the declared size (a file may
    // declare any count); columns beyond the stored ones hold nothing.
    const int storedCols = std::min(cols, table.storedCols());
    // The cells as the data base writer writes them (blanks removed, points
    // made commas), so that numbers read back as numbers.
    for (int c = 0; c < storedCols; ++c) {
        const int n = std::min(rows, table.storedRows(c));
        for (int r = table.nextCell(c, 0); r >= 0 && r < n; r = table.nextCell(c, r + 1))
            out.append(dataBaseCellText(table.cell(c, r)));
    }
    return out;
}

QByteArray projectBytes(const DataTable& table, const ProjectRecords& records)
{
    return cellBytesAfter(encodeLines(headerLines(table, records)), table, table.colCount(), table.rowCount());
}

}  // namespace kor

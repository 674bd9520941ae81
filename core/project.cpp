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

// The records, read in replay order; stops at the first bad line.
void readRecords(const QStringList& lines, Project& p)
{
    p.recordsRead = 0;
    for (int s = 0; s < kProjectSlots; ++s) {
        const int column = projectInt(lines, scheduleColumnLine(s));
        if (column >= 0) {
            ScheduleRecord& r = p.scheduleSlots[size_t(s)];
            r.column = column;
            const std::optional<SmoothingKind> kind = kindOfScheduleCode(projectInt(lines, scheduleSmoothingLine(s)));
            r.known = kind.has_value();
            r.smoothing.kind = kind.value_or(SmoothingKind::None);
            // A raw schedule has no derivative and no degree to replay.
            const bool raw = r.known && !r.smoothing.smooths();
            const int derivativeLine = scheduleDerivativeLine(s);
            const int degreeLine = scheduleDegreeLine(s);
            r.derivative = (raw ? unusedInt(lines, derivativeLine, 0) : projectInt(lines, derivativeLine)) == 1;
            r.smoothing.degree = raw ? unusedInt(lines, degreeLine, 0) : projectInt(lines, degreeLine);
            p.slotUsed[size_t(s)] = true;
        }
        ++p.recordsRead;
    }
    const auto portraitSmoothing = [&](int codeLine, int degreeLine, Smoothing& smoothing, bool& known) {
        const std::optional<SmoothingKind> kind = kindOfPortraitCode(projectInt(lines, codeLine));
        known = kind.has_value();
        smoothing.kind = kind.value_or(SmoothingKind::None);
        smoothing.degree = projectInt(lines, degreeLine);
    };
    const int phaseColumn = projectInt(lines, kProjectPhaseColumnLine);
    if (phaseColumn >= 0) {
        p.phase.column = phaseColumn;
        portraitSmoothing(kProjectPhaseSmoothingLine, kProjectPhaseDegreeLine, p.phase.smoothing, p.phase.known);
        p.phase.present = true;
    }
    ++p.recordsRead;
    const int x = projectInt(lines, kProjectPseudoXLine);
    const int y = projectInt(lines, kProjectPseudoYLine);
    if (x >= 0 && y >= 0) {
        p.pseudoPhase.xColumn = x;
        p.pseudoPhase.yColumn = y;
        portraitSmoothing(kProjectPseudoSmoothingLine, kProjectPseudoDegreeLine, p.pseudoPhase.smoothing,
                          p.pseudoPhase.known);
        p.pseudoPhase.present = true;
    }
    ++p.recordsRead;
}

// The filters of the records, in lines of the file's own after the cells:
// the marker line, then one line a filtered record, "schedule SLOT TEXT",
// "phase TEXT" or "pseudo-phase TEXT" (TEXT as filterProjectText writes it).
// The designed lines of such a record hold the least-squares code.
const QLatin1String kFiltersMarker("#filters");

struct OwnLine {
    int slot = -1;  // a schedule slot, or -1 for phase, -2 for pseudo-phase
    QString text;
};

std::optional<OwnLine> ownLineOf(QStringView line)
{
    const QString t = line.trimmed().toString();
    OwnLine o;
    if (t.startsWith(QLatin1String("schedule "))) {
        const QString rest = t.mid(9);
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        bool ok = false;
        o.slot = rest.left(blank).toInt(&ok);
        if (blank <= 0 || !ok || o.slot < 0 || o.slot >= kProjectSlots) return std::nullopt;
        o.text = rest.mid(blank + 1);
    } else if (t.startsWith(QLatin1String("phase "))) {
        o.text = t.mid(6);
    } else if (t.startsWith(QLatin1String("pseudo-phase "))) {
        o.slot = -2;
        o.text = t.mid(13);
    } else {
        return std::nullopt;
    }
    if (!filterFromProjectText(o.text, 0)) return std::nullopt;
    return o;
}

// Where the own lines begin (the marker line's first byte) and what they
// say; `bytes.size()` and nothing when the file has none. A table whose
// last cells only look like the marker keeps them: every line after the
// marker must be an own line.
bool ownLinesAfterMarker(const QStringList& lines, std::vector<OwnLine>* out)
{
    if (lines.isEmpty() || lines[0].trimmed() != kFiltersMarker) return false;
    std::vector<OwnLine> own;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty()) continue;
        const std::optional<OwnLine> o = ownLineOf(lines[i]);
        if (!o) return false;
        own.push_back(*o);
    }
    if (own.empty()) return false;
    *out = std::move(own);
    return true;
}

qsizetype ownLinesOf(const QByteArray& bytes, std::vector<OwnLine>* out)
{
    qsizetype at = bytes.lastIndexOf(QByteArray("\n") + QByteArray(kFiltersMarker.data(), kFiltersMarker.size()));
    if (at < 0) return bytes.size();
    ++at;
    QStringList lines;
    for (const QByteArray& l : bytes.mid(at).split('\n')) lines.append(QString::fromUtf8(l));
    return ownLinesAfterMarker(lines, out) ? at : bytes.size();
}

// The same over a file's lines: the index of the marker line, or the count.
qsizetype ownLinesOf(const QStringList& lines, std::vector<OwnLine>* out)
{
    const qsizetype at = lines.lastIndexOf(QString(kFiltersMarker));
    if (at < kProjectHeaderLines) return lines.size();
    return ownLinesAfterMarker(lines.mid(at), out) ? at : lines.size();
}

// The filters of the own lines put on the records they name.
void applyOwnLines(const std::vector<OwnLine>& own, Project& p)
{
    const auto put = [](Smoothing& s, bool& known, const QString& text) {
        if (const std::optional<Smoothing> f = filterFromProjectText(text, s.degree)) {
            s = *f;
            known = true;
        }
    };
    for (const OwnLine& o : own) {
        if (o.slot >= 0 && p.slotUsed[size_t(o.slot)])
            put(p.scheduleSlots[size_t(o.slot)].smoothing, p.scheduleSlots[size_t(o.slot)].known, o.text);
        else if (o.slot == -1 && p.phase.present) put(p.phase.smoothing, p.phase.known, o.text);
        else if (o.slot == -2 && p.pseudoPhase.present) put(p.pseudoPhase.smoothing, p.pseudoPhase.known, o.text);
    }
}

// The own lines of the records' filters; none when no record has one.
QStringList ownLines(const ProjectRecords& records)
{
    QStringList out;
    for (int s = 0; s < records.schedules.size() && s < kProjectSlots; ++s)
        if (records.schedules[s].smoothing.isFilter())
            out.append(QStringLiteral("schedule %1 ").arg(s) + filterProjectText(records.schedules[s].smoothing));
    if (records.phase.present && records.phase.smoothing.isFilter())
        out.append(QStringLiteral("phase ") + filterProjectText(records.phase.smoothing));
    if (records.pseudoPhase.present && records.pseudoPhase.smoothing.isFilter())
        out.append(QStringLiteral("pseudo-phase ") + filterProjectText(records.pseudoPhase.smoothing));
    if (!out.isEmpty()) out.prepend(kFiltersMarker);
    return out;
}

}  // namespace

Project readProject(const QStringList& allLines, DataTable& table)
{
    std::vector<OwnLine> own;
    const qsizetype ownAt = ownLinesOf(allLines, &own);
    const QStringList lines = ownAt < allLines.size() ? allLines.mid(0, ownAt) : allLines;
    projectInt(lines, kProjectColCountLine);
    table.setColCount(declaredCountAt(lines[kProjectColCountLine], true, kProjectColCountLine));
    projectInt(lines, kProjectRowCountLine);
    table.setRowCount(declaredCountAt(lines[kProjectRowCountLine], false, kProjectRowCountLine));
    if (lines.size() > kProjectHeaderLines) placeColumnRun(table, lines, kProjectHeaderLines);

    Project p;
    try {
        readRecords(lines, p);
    } catch (const Error& e) {
        p.failure = e.message();
        p.failureLine = e.line();
        p.failureLineMissing = e.lineMissing();
    }
    applyOwnLines(own, p);
    return p;
}

Project readProject(const QByteArray& bytes, DataTable& table)
{
    // One pass: the header lines are kept (33 at most), the cells go
    // straight into the table; then the records are read from the header
    // (the counts are set again, the cells stay).
    std::vector<OwnLine> own;
    const qsizetype cellsEnd = ownLinesOf(bytes, &own);
    QStringList header;
    {
        const QByteArray cells = cellsEnd < bytes.size() ? bytes.left(cellsEnd) : bytes;
        LineReader lines(cells);
        readCountsAndCells(table, lines, kProjectHeaderLines, &header);
    }
    Project p = readProject(header, table);
    applyOwnLines(own, p);
    return p;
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
    out.append(QString::number(cols));  // kProjectColCountLine
    out.append(QString::number(rows));  // kProjectRowCountLine
    for (int i = kProjectFirstSlotLine; i < kProjectHeaderLines; ++i) out.append(QStringLiteral("-1"));
    for (int s = 0; s < records.schedules.size() && s < kProjectSlots; ++s) {
        const ScheduleRecord& r = records.schedules[s];
        out[scheduleColumnLine(s)] = QString::number(r.column);
        out[scheduleSmoothingLine(s)] = QString::number(scheduleCode(r.smoothing));
        out[scheduleDerivativeLine(s)] = r.derivative ? QStringLiteral("1") : QStringLiteral("0");
        out[scheduleDegreeLine(s)] = QString::number(r.smoothing.degree);
    }
    if (records.phase.present) {
        out[kProjectPhaseColumnLine] = QString::number(records.phase.column);
        out[kProjectPhaseSmoothingLine] = QString::number(portraitCode(records.phase.smoothing));
        out[kProjectPhaseDegreeLine] = QString::number(records.phase.smoothing.degree);
    }
    if (records.pseudoPhase.present) {
        out[kProjectPseudoXLine] = QString::number(records.pseudoPhase.xColumn);
        out[kProjectPseudoYLine] = QString::number(records.pseudoPhase.yColumn);
        out[kProjectPseudoSmoothingLine] = QString::number(portraitCode(records.pseudoPhase.smoothing));
        out[kProjectPseudoDegreeLine] = QString::number(records.pseudoPhase.smoothing.degree);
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
    return out + ownLines(records);
}

QByteArray projectBytes(const DataTable& table, const ProjectRecords& records)
{
    return cellBytesAfter(encodeLines(headerLines(table, records)), table, table.colCount(), table.rowCount()) +
           encodeLines(ownLines(records));
}

}  // namespace kor

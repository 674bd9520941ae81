#include "project.h"

#include "database.h"
#include "error.h"
#include "numbers.h"

namespace kor {

QStringList projectLines(const DataTable& table, const QStringList& record, const PhaseRecord& phase,
                         const PseudoPhaseRecord& pseudo)
{
    QStringList out;
    const int cols = table.colCount();
    const int rows = table.rowCount();
    // Sized from what is stored, never from the declared size (a file may
    // declare any count); columns beyond the stored ones hold nothing.
    const int storedCols = std::min(cols, table.storedCols());
    out.reserve(kProjectHeaderLines);
    out.append(QString::number(cols));
    out.append(QString::number(rows));
    for (int i = 2; i < kProjectHeaderLines; ++i) out.append(QStringLiteral("-1"));
    const int maxRecord = kProjectSlots * kProjectSlotLines;
    for (int k = 0; k < record.size() && k < maxRecord; ++k) {
        if (record[k].isEmpty()) break;
        out[k + 2] = record[k];
    }
    if (phase.present) {
        out[26] = QString::number(phase.column);
        out[27] = QString::number(phase.smoothing);
        out[28] = QString::number(phase.degree);
    }
    if (pseudo.present) {
        out[29] = QString::number(pseudo.xColumn);
        out[30] = QString::number(pseudo.yColumn);
        out[31] = QString::number(pseudo.smoothing);
        out[32] = QString::number(pseudo.degree);
    }
    for (int c = 0; c < storedCols; ++c) {
        const int n = std::min(rows, table.storedRows(c));
        for (int r = 0; r < n; ++r) {
            const QStringView v = table.cellView(c, r);
            if (!v.isEmpty()) out.append(v.toString());
        }
    }
    return out;
}

int projectInt(const QStringList& lines, int index)
{
    if (index < 0 || index >= lines.size())
        throw Error(QStringLiteral("List index out of bounds (%1)").arg(index));
    return toInt(lines[index]);
}

void readProjectTable(DataTable& table, const QStringList& lines)
{
    projectInt(lines, 0);
    table.setColCount(declaredCount(lines[0], true));
    projectInt(lines, 1);
    table.setRowCount(declaredCount(lines[1], false));
    if (lines.size() > kProjectHeaderLines) placeColumnRun(table, lines, kProjectHeaderLines);
}

}  // namespace kor

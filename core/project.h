#pragma once
// The project file (.kvp): the data table with the settings of the schedules
// (six slots of four lines), the phase portrait and the pseudo-phase portrait.
//
//   line 0, 1     column count, row count of the table as shown
//   lines 2..25   six schedule slots: column, smoothing (1 No, 2 LSM, 3 Spline),
//                 derivative (1/0), degree
//   lines 26..28  phase portrait: column, smoothing (1 LSM, 2 Spline), degree
//   lines 29..32  pseudo-phase portrait: X column, Y column, smoothing, degree
//   lines 33..    the cells by the column run rule, unchanged
// "-1" marks an empty place.
#include "analysis.h"
#include "datatable.h"

#include <QStringList>

namespace kor {

constexpr int kProjectHeaderLines = 33;
constexpr int kProjectSlots = 6;
constexpr int kProjectSlotLines = 4;

// The lines of a project file. Only the first six slots of the record are
// written (the record is copied up to its end or its first empty line).
QStringList projectLines(const DataTable& table, const QStringList& record, const PhaseRecord& phase,
                         const PseudoPhaseRecord& pseudo);

// Line `index` of a project as a whole number; throws the list-index error for
// a missing line and the conversion error for a line that is not a number.
int projectInt(const QStringList& lines, int index);

// Sets the table's size from lines 0 and 1 and places lines 33 onward by the
// column run rule. Throws as projectInt does.
void readProjectTable(DataTable& table, const QStringList& lines);

}  // namespace kor

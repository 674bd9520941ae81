#pragma once
// The project file (.kvp), owned here alone: the data table with the records
// of up to six schedules, the phase portrait and the pseudo-phase portrait.
// One parser (readProject) and one writer (projectLines); nothing else knows
// the line positions or the codes written.
//
//   line 0, 1     column count, row count of the table as shown
//   lines 2..25   six schedule slots of four lines: column, smoothing code
//                 (kor::scheduleCode: 1 No, 2 LSM, 3 Spline), derivative (1/0), degree
//   lines 26..28  phase portrait: column, smoothing (kor::portraitCode: 1 LSM,
//                 2 Spline), degree
//   lines 29..32  pseudo-phase portrait: X column, Y column, smoothing, degree
//   lines 33..    the cells by the column run rule, as a data base writes them
// "-1" marks an empty place.
#include "core/analysis.h"
#include "core/datatable.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <array>

namespace kor {

// Line positions.
constexpr int kProjectSlots = 6;  // schedule slots
constexpr int kProjectSlotLines = 4;
constexpr int kProjectFirstSlotLine = 2;
constexpr int kProjectPhaseLine = 26;
constexpr int kProjectPseudoPhaseLine = 29;
constexpr int kProjectHeaderLines = 33;

// One schedule on the chart: its column, its smoothing with the least-squares
// degree shown when it was made, and whether it is the derivative. `known`
// is false where the file's smoothing code names no kind: a replay leaves
// the choice as it stands then.
struct ScheduleRecord {
    int column = 0;
    Smoothing smoothing;
    bool derivative = false;
    bool known = true;
    bool operator==(const ScheduleRecord& o) const
    {
        return column == o.column && smoothing == o.smoothing && derivative == o.derivative && known == o.known;
    }
};

// A portrait's column and smoothing (least squares or the spline, with the
// degree shown); `known` as for a schedule.
struct PhaseRecord {
    bool present = false;
    int column = 0;
    Smoothing smoothing;
    bool known = true;
};

struct PseudoPhaseRecord {
    bool present = false;
    int xColumn = 0;
    int yColumn = 0;
    Smoothing smoothing;
    bool known = true;
};

// What a project records besides its table: the schedules on the chart in
// the order they were made, and the two portraits.
struct ProjectRecords {
    QList<ScheduleRecord> schedules;
    PhaseRecord phase;
    PseudoPhaseRecord pseudoPhase;
};

// The records of a project file as read, in the order a replay makes them:
// the six schedule slots, the phase portrait, the pseudo-phase portrait. A record line
// that is missing or not a whole number ends the reading: `recordsRead`
// records come before it, and `failure` holds its message, to be reported
// once those are made; `failureLine` is the line it is about (from 0) and
// `failureLineMissing` whether the file ended before that line.
struct Project {
    std::array<bool, kProjectSlots> slotUsed{};
    std::array<ScheduleRecord, kProjectSlots> scheduleSlots{};
    PhaseRecord phase;
    PseudoPhaseRecord pseudoPhase;
    int recordsRead = kProjectSlots + 2;
    QString failure;
    qsizetype failureLine = -1;
    bool failureLineMissing = false;
};

// The line (from 0) of each field of a record; the reader, the writer and
// the messages about a record use these.
constexpr int kProjectColCountLine = 0;
constexpr int kProjectRowCountLine = 1;
constexpr int scheduleColumnLine(int slot) { return kProjectFirstSlotLine + kProjectSlotLines * slot; }
constexpr int scheduleSmoothingLine(int slot) { return scheduleColumnLine(slot) + 1; }
constexpr int scheduleDerivativeLine(int slot) { return scheduleColumnLine(slot) + 2; }
constexpr int scheduleDegreeLine(int slot) { return scheduleColumnLine(slot) + 3; }
constexpr int kProjectPhaseColumnLine = kProjectPhaseLine;
constexpr int kProjectPhaseSmoothingLine = kProjectPhaseLine + 1;
constexpr int kProjectPhaseDegreeLine = kProjectPhaseLine + 2;
constexpr int kProjectPseudoXLine = kProjectPseudoPhaseLine;
constexpr int kProjectPseudoYLine = kProjectPseudoPhaseLine + 1;
constexpr int kProjectPseudoSmoothingLine = kProjectPseudoPhaseLine + 2;
constexpr int kProjectPseudoDegreeLine = kProjectPseudoPhaseLine + 3;
static_assert(scheduleDegreeLine(kProjectSlots - 1) + 1 == kProjectPhaseLine);
static_assert(kProjectPhaseDegreeLine + 1 == kProjectPseudoPhaseLine);
static_assert(kProjectPseudoDegreeLine + 1 == kProjectHeaderLines);

// Reads a project: the table's size from lines 0 and 1 and its cells from
// line 33 onward into `table` (throws kor::Error for a bad size line or cell
// run, leaving the table as far as it was placed), then the records.
Project readProject(const QStringList& lines, DataTable& table);

// readProject() over a whole file's bytes without a list of every line: the
// table's cells go straight into `table` (the same errors, in the same
// order), and only the header lines become a list. A project costs its bytes
// and its table.
Project readProject(const QByteArray& bytes, DataTable& table);
// The header lines (counts and records, before the table's cells) of a file.
QStringList projectHeader(const QByteArray& bytes);
// The same from disk; throws kor::Error when the file cannot be read.
Project readProjectFile(const QString& path, DataTable& table);

// The lines of a project file. Only the first six schedules are written; the
// cells as the data base writer writes them (dataBaseCellText), so where
// readBackWarning() of the table is empty, opening gives the same table.
QStringList projectLines(const DataTable& table, const ProjectRecords& records);
// The same as a file's bytes, encodeLines(projectLines(...)), made in one
// buffer without a list of the table's lines.
QByteArray projectBytes(const DataTable& table, const ProjectRecords& records);

}  // namespace kor

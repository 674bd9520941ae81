// Reading a 65,535-row by 10-column .xlsx into the data table, the workbook
// written by our own export into a temporary folder; beside it the same file
// read by xlsx2csv (when installed), for comparison. Also the export itself.
#include "core/datatable.h"
#include "core/spreadsheet.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

constexpr int kRows = 65535;
constexpr int kCols = 10;

// A measurement-like table: a name row, then decimals with the comma.
const kor::DataTable& sampleTable()
{
    static const kor::DataTable t = [] {
        kor::DataTable d;
        const char* names[kCols] = {"Время, с", "Ускорение X", "Ускорение Y", "Ускорение Z", "Temp",
                                    "Pressure",  "Скорость",    "Сила, Н",     "Angle",       "Flag"};
        for (int c = 0; c < kCols; ++c) d.setCell(c, 0, QString::fromUtf8(names[c]));
        for (int r = 1; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                d.setCell(c, r, QString::number(r * 0.001 * (c + 1) - 12.5 + c, 'f', 4 + c % 3).replace('.', ','));
        return d;
    }();
    return t;
}

struct Sample {
    QTemporaryDir dir;
    QString path;
    Sample()
    {
        path = dir.filePath(QStringLiteral("bench.xlsx"));
        kor::exportSpreadsheet(sampleTable(), kCols, kRows, path);
    }
};

const Sample& sample()
{
    static const Sample s;
    return s;
}

void BM_ImportXlsx65535x10(benchmark::State& state)
{
    const QString& path = sample().path;
    for (auto _ : state) {
        auto* t = new kor::DataTable;
        const kor::SheetSize s = kor::importSpreadsheet(*t, path);
        benchmark::DoNotOptimize(s);
        if (s.rows != kRows || s.cols != kCols) state.SkipWithError("wrong size");
        // Freeing the table afterwards is the caller's business, not the reading.
        state.PauseTiming();
        delete t;
        state.ResumeTiming();
    }
    state.counters["cells"] = double(kRows) * kCols;
}
BENCHMARK(BM_ImportXlsx65535x10)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same file through xlsx2csv, output thrown away.
void BM_Xlsx2csvSameFile(benchmark::State& state)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xlsx2csv"));
    if (tool.isEmpty()) {
        state.SkipWithError("xlsx2csv is not installed");
        return;
    }
    const QString& path = sample().path;
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(tool, {path});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) state.SkipWithError("xlsx2csv failed");
    }
}
BENCHMARK(BM_Xlsx2csvSameFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_ExportXlsx65535x10(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    const kor::DataTable& t = sampleTable();
    for (auto _ : state) kor::exportSpreadsheet(t, kCols, kRows, path);
}
BENCHMARK(BM_ExportXlsx65535x10)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// A table that declares the largest sheet (16384 x 1048576) and holds two
// cells, as a 25-byte data base does: the export costs its two cells.
void BM_ExportDeclaredLargestSheet(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    kor::DataTable t;
    t.setColCount(16384);
    t.setRowCount(1048576);
    t.setCell(0, 0, QStringLiteral("A"));
    t.setCell(0, 1, QStringLiteral("1"));
    for (auto _ : state) kor::exportSpreadsheet(t, t.colCount(), t.rowCount(), path);
}
BENCHMARK(BM_ExportDeclaredLargestSheet)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

// What spreadsheet reads cost at their limits: a sound 60,000 x 20 workbook
// (written by our own export), small hostile workbooks that ask the table for
// gigabytes (refused), and a table whose columns each hold one low cell.
// Beside the time, "peak_MB" is the process's peak resident size after the
// run (the lower bound of what the read needed).
#include "core/datatable.h"
#include "core/error.h"
#include "core/spreadsheet.h"

#include "tests/core/sheet_fixtures.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

double peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

struct Files {
    QTemporaryDir dir;
    QString sound, shared, wide;
    Files()
    {
        sound = dir.filePath(QStringLiteral("sound.xlsx"));
        {
            kor::DataTable t;
            for (int c = 0; c < 20; ++c) t.setCell(c, 0, QStringLiteral("Канал %1").arg(c));
            for (int r = 1; r < 60001; ++r)
                for (int c = 0; c < 20; ++c) t.setCell(c, r, QString::number(r * 0.001 * (c + 1) - 12.5, 'f', 4).replace('.', ','));
            kor::exportSpreadsheet(t, 20, 60001, sound);
        }
        using namespace sheetfix;
        QByteArray rows;
        for (int r = 0; r < 400; ++r) rows += "<row>" + QByteArray("<c t=\"s\"><v>0</v></c>").repeated(250) + "</row>";
        shared = write("shared.xlsx", workbook(sheetXml(rows), sstXml("<si><t>" + QByteArray(32767, 'x') + "</t></si>")));
        wide = write("wide.xlsx", workbook(sheetXml("<row r=\"65000\">" + QByteArray("<c><v>1</v></c>").repeated(4000) + "</row>")));
    }
    QString write(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
        return path;
    }
};

const Files& files()
{
    static const Files f;
    return f;
}

void BM_ImportXlsx60000x20(benchmark::State& state)
{
    const QString& path = files().sound;
    for (auto _ : state) {
        kor::DataTable t;
        const kor::SheetSize s = kor::importSpreadsheet(t, path);
        if (s.rows != 60001 || s.cols != 20) state.SkipWithError("wrong size");
    }
    state.counters["file_MB"] = double(QFile(path).size()) / (1 << 20);
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_ImportXlsx60000x20)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// A 7 KB workbook whose 100,000 cells all show one 32,767-character text.
void BM_RefuseSharedTextAmplification(benchmark::State& state)
{
    const QString& path = files().shared;
    for (auto _ : state) {
        kor::DataTable t;
        try {
            kor::importSpreadsheet(t, path);
            state.SkipWithError("read, not refused");
        } catch (const kor::Error&) {
        }
    }
    state.counters["file_KB"] = double(QFile(path).size()) / 1024;
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_RefuseSharedTextAmplification)->Unit(benchmark::kMillisecond);

// One row at 65,000 across 4,000 columns (a 1.3 KB workbook).
void BM_ImportLowRowAcrossColumns(benchmark::State& state)
{
    const QString& path = files().wide;
    for (auto _ : state) {
        kor::DataTable t;
        kor::importSpreadsheet(t, path);
        benchmark::DoNotOptimize(t.cellView(3999, 64999));
    }
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_ImportLowRowAcrossColumns)->Unit(benchmark::kMillisecond);

// Reading every cell of a dense 65,535 x 10 table through cellView, the
// path of the grid and the exports.
void BM_CellViewDense(benchmark::State& state)
{
    static const kor::DataTable t = [] {
        kor::DataTable d;
        for (int r = 0; r < 65535; ++r)
            for (int c = 0; c < 10; ++c) d.setCell(c, r, QStringLiteral("1,25"));
        return d;
    }();
    for (auto _ : state) {
        qsizetype n = 0;
        for (int c = 0; c < 10; ++c)
            for (int r = 0; r < 65535; ++r) n += t.cellView(c, r).size();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_CellViewDense)->Unit(benchmark::kMicrosecond);

}  // namespace

// Reading a 65,535-row by 10-column .xlsx into the data table, the workbook
// written by our own export into a temporary folder; beside it the same file
// read by xlsx2csv (when installed), for comparison. Also the export itself.
//
// The floors, measured in the same run as our figures and printed beside them
// as ratios:
//  - BM_XlsxToKvb65535x10: the sheet part inflated alone (libzip for the
//    archive, libdeflate for the part), and inflated and scanned once with
//    memchr for every '<' (no parsing); against them our whole .xlsx -> .kvb
//    in this process (the converter's load and data base export) and as a
//    korvane_batch process (its start included). "ratio_scan" is ours over the
//    inflate + scan floor, "process_ratio_scan" the same for the process;
//    the "zlib" figures take the floor with libzip's own inflate instead.
//  - BM_XlsxToKvbProcess_Scale: korvane_batch convert .xlsx -> .kvb of
//    65,535 x 10 full-precision numbers times 1, 4 and 16 beside the floor
//    of each file; "per_row_over_x1", the time a row over the x1 file's,
//    shows the wall time growing with the data (x16's sheet part is
//    streamed and read in bands as it inflates).
//  - BM_ExportVsImport65535x10: our export of the table over our import of
//    the file it writes ("ratio"), and over deflating that file's sheet XML
//    alone with libdeflate at the export's level ("ratio_deflate"; the part
//    of any writer that no cell work can save).
#include "converter/Convert.h"
#include "core/database.h"
#include "core/datatable.h"
#include "core/spreadsheet.h"
#include "bench/child_run.h"
#include "bench/count_tags.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <libdeflate.h>
#include <zip.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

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

qint64 countTags(const QByteArray& out) { return korbench::countTags(out.constData(), size_t(out.size())); }

// The same floor with libzip's own (zlib) inflate, as a reader without
// libdeflate has it.
// The sample's sheet part as libzip gives it (ZIP_FL_COMPRESSED: its
// deflated bytes), with its entry's sizes and CRC; empty when it cannot be had.
QByteArray sheetPart(const QString& path, zip_flags_t flags, zip_stat_t* st)
{
    int err = 0;
    std::unique_ptr<zip_t, void (*)(zip_t*)> z(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err),
                                               [](zip_t* p) { zip_discard(p); });
    if (!z) return {};
    const zip_int64_t i = zip_name_locate(z.get(), "xl/worksheets/sheet1.xml", 0);
    if (i < 0 || zip_stat_index(z.get(), zip_uint64_t(i), 0, st) != 0) return {};
    zip_file_t* f = zip_fopen_index(z.get(), zip_uint64_t(i), flags);
    if (!f) return {};
    const zip_uint64_t size = (flags & ZIP_FL_COMPRESSED) ? st->comp_size : st->size;
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(f, bytes.data(), size);
    zip_fclose(f);
    return got == zip_int64_t(size) ? bytes : QByteArray();
}

qint64 zlibInflateAndScan(const QString& path)
{
    zip_stat_t st;
    const QByteArray out = sheetPart(path, 0, &st);
    return out.isEmpty() ? -1 : countTags(out);
}

// The sheet part of the sample inflated whole; with scan, every '<' found by
// memchr besides. Returns the count of '<' (0 without scan).
qint64 inflateSheet(const QString& path, bool scan)
{
    zip_stat_t st;
    const QByteArray packed = sheetPart(path, ZIP_FL_COMPRESSED, &st);
    if (packed.isEmpty()) return -1;
    QByteArray out(qsizetype(st.size), Qt::Uninitialized);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    const auto r = libdeflate_deflate_decompress(d, packed.constData(), size_t(packed.size()), out.data(), size_t(out.size()), nullptr);
    libdeflate_free_decompressor(d);
    if (r != LIBDEFLATE_SUCCESS || libdeflate_crc32(0, out.constData(), size_t(out.size())) != st.crc) return -1;
    return scan ? countTags(out) : 0;
}

QString batchProgram()
{
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& p : {dir + QStringLiteral("/../bin/korvane_batch"), dir + QStringLiteral("/korvane_batch")})
        if (QFileInfo(p).isExecutable()) return p;
    return QString();
}

double msSince(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// One pass of each per iteration, interleaved, so load on the machine falls on all alike.
void BM_XlsxToKvb65535x10(benchmark::State& state)
{
    const QString& path = sample().path;
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.kvb"));
    const QString batch = batchProgram();
    double inflateMs = 0, scanMs = 0, zlibScanMs = 0, oursMs = 0, processMs = 0, loadMs = 0, linesMs = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (inflateSheet(path, false) < 0) state.SkipWithError("the sheet part cannot be inflated");
        inflateMs += msSince(t);
        t.start();
        benchmark::DoNotOptimize(inflateSheet(path, true));
        scanMs += msSince(t);
        t.start();
        benchmark::DoNotOptimize(zlibInflateAndScan(path));
        zlibScanMs += msSince(t);
        t.start();
        {
            kor::DataTable table;
            cv::loadTable(table, path, cv::kOpenExcel);
            loadMs += msSince(t);
            QElapsedTimer w;
            w.start();
            const QByteArray bytes = kor::dataBaseBytes(table, table.colCount(), table.rowCount());
            linesMs += msSince(w);
            cv::exportDataBase(table, out);
        }
        oursMs += msSince(t);
        if (!batch.isEmpty()) {
            t.start();
            QProcess p;
            p.start(batch, {QStringLiteral("convert"), path, out});
            if (!p.waitForFinished(600000) || p.exitCode() != 0) state.SkipWithError("korvane_batch convert failed");
            processMs += msSince(t);
        }
        ++runs;
    }
    const double n = runs > 0 ? runs : 1;
    state.counters["inflate_ms"] = inflateMs / n;
    state.counters["inflate_scan_ms"] = scanMs / n;
    state.counters["ours_ms"] = (oursMs - linesMs) / n;
    state.counters["load_ms"] = loadMs / n;       // of which the .xlsx into the table
    state.counters["kvb_bytes_ms"] = linesMs / n;  // the data base's bytes made once more, not counted in ours
    state.counters["ratio_scan"] = scanMs > 0 ? (oursMs - linesMs) / scanMs : 0;
    state.counters["zlib_inflate_scan_ms"] = zlibScanMs / n;
    state.counters["ratio_zlib_scan"] = zlibScanMs > 0 ? (oursMs - linesMs) / zlibScanMs : 0;
    if (!batch.isEmpty()) {
        state.counters["process_ms"] = processMs / n;
        state.counters["process_ratio_scan"] = scanMs > 0 ? processMs / scanMs : 0;
        state.counters["process_ratio_zlib_scan"] = zlibScanMs > 0 ? processMs / zlibScanMs : 0;
    }
}
BENCHMARK(BM_XlsxToKvb65535x10)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

// The sheet XML of the workbook at path, inflated (empty when unreadable).
QByteArray sheetPart(const QString& path)
{
    int err = 0;
    std::unique_ptr<zip_t, void (*)(zip_t*)> z(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err),
                                               [](zip_t* p) { zip_discard(p); });
    if (!z) return {};
    const zip_int64_t i = zip_name_locate(z.get(), "xl/worksheets/sheet1.xml", 0);
    zip_stat_t st;
    if (i < 0 || zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) != 0) return {};
    zip_file_t* f = zip_fopen_index(z.get(), zip_uint64_t(i), 0);
    if (!f) return {};
    QByteArray out(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(f, out.data(), st.size);
    zip_fclose(f);
    return got == zip_int64_t(st.size) ? out : QByteArray();
}

// The sheet XML deflated with its CRC, as the export does (level 1).
std::size_t deflateAlone(const QByteArray& xml)
{
    libdeflate_compressor* c = libdeflate_alloc_compressor(1);
    const std::size_t bound = libdeflate_deflate_compress_bound(c, size_t(xml.size()));
    std::unique_ptr<char[]> out(new char[bound]);
    const std::size_t n = libdeflate_deflate_compress(c, xml.constData(), size_t(xml.size()), out.get(), bound);
    benchmark::DoNotOptimize(libdeflate_crc32(0, xml.constData(), size_t(xml.size())));
    libdeflate_free_compressor(c);
    return n;
}

// Our export of the table over our import of the file it wrote ("ratio"),
// and over deflating the file's sheet XML alone ("ratio_deflate").
void BM_ExportVsImport65535x10(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    const kor::DataTable& t = sampleTable();
    kor::exportSpreadsheet(t, kCols, kRows, path);
    const QByteArray xml = sheetPart(path);
    if (xml.isEmpty()) state.SkipWithError("the sheet part cannot be read");
    double exportMs = 0, importMs = 0, deflateMs = 0;
    for (auto _ : state) {
        QElapsedTimer e;
        e.start();
        kor::exportSpreadsheet(t, kCols, kRows, path);
        exportMs += msSince(e);
        e.start();
        {
            kor::DataTable back;
            kor::importSpreadsheet(back, path);
        }
        importMs += msSince(e);
        e.start();
        benchmark::DoNotOptimize(deflateAlone(xml));
        deflateMs += msSince(e);
    }
    const double n = double(state.iterations());
    state.counters["export_ms"] = exportMs / n;
    state.counters["import_ms"] = importMs / n;
    state.counters["deflate_alone_ms"] = deflateMs / n;
    state.counters["sheet_xml_mb"] = double(xml.size()) / 1e6;
    state.counters["xlsx_mb"] = double(QFileInfo(path).size()) / 1e6;
    state.counters["ratio"] = importMs > 0 ? exportMs / importMs : 0;
    state.counters["ratio_deflate"] = deflateMs > 0 ? exportMs / deflateMs : 0;
}
BENCHMARK(BM_ExportVsImport65535x10)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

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

// korvane_batch convert of a workbook into a .kvb as a process, against the
// floor as a process (bench/xlsx_floor.cpp: the sheet part inflated by
// libzip, every '<' found with memchr), interleaved runs, medians. The
// workbooks hold full-precision numbers (17 significant digits): 65,535 x 10,
// 60,000 x 20, and 60,000 x 20 of which 30 % short texts; each is made by
// korvane_batch from a CSV first.
// A CSV of full-precision numbers (17 significant digits), a name row
// first; with `texts`, about 30 % of the cells short words.
bool writeNumbersCsv(const QString& path, int rows, int cols, bool texts)
{
    QByteArray text;
    for (int c = 0; c < cols; ++c) text += (c ? "," : "") + QByteArray("c") + QByteArray::number(c);
    text += "\r\n";
    std::uint64_t x = 88172645463325252ULL;
    auto next = [&] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (c) text += ',';
            const std::uint64_t v = next();
            if (texts && v % 10 < 3) text += "word" + QByteArray::number(int(v >> 40) % 1000);
            else text += QByteArray::number(double(v >> 11) / double(1ULL << 53) * 2000 - 1000, 'g', 17);
        }
        text += "\r\n";
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

void BM_XlsxToKvbProcess_VsFloor(benchmark::State& state)
{
    const int rows = state.range(0) == 0 ? 65535 : 60000, cols = state.range(0) == 0 ? 10 : 20;
    const bool texts = state.range(0) == 2;
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("book.csv")), book = dir.filePath(QStringLiteral("book.xlsx"));
    if (!writeNumbersCsv(csv, rows, cols, texts)) state.SkipWithError("cannot write the CSV");
    const QByteArray batch = KORVANE_BINARY_DIR "/bin/korvane_batch";
    const QByteArray floor = KORVANE_BINARY_DIR "/bench/xlsx_floor";
    const QByteArray in = QFile::encodeName(book), out = QFile::encodeName(dir.filePath(QStringLiteral("out.kvb")));
    if (korbench::runChild({batch, "convert", QFile::encodeName(csv), in}).status != 0) {
        state.SkipWithError("the workbook cannot be made");
        return;
    }
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            // (A table with texts among its numbers converts with a warning.)
            const korbench::Run a = korbench::runChild({batch, "convert", in, out});
            const korbench::Run b = korbench::runChild({floor, in});
            if (a.status < 0 || a.status > 1 || b.status != 0) {
                state.SkipWithError("a process failed");
                return;
            }
            ours.push_back(a.seconds);
            theirs.push_back(b.seconds);
        }
    }
    state.SetLabel(texts ? "60000x20, 30% texts" : state.range(0) == 0 ? "65535x10" : "60000x20");
    state.counters["process_s"] = korbench::median(ours);
    state.counters["floor_process_s"] = korbench::median(theirs);
    state.counters["ratio_to_floor"] = korbench::median(ours) / korbench::median(theirs);
}
BENCHMARK(BM_XlsxToKvbProcess_VsFloor)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Wall time against the data: 65,535 x 10 full-precision numbers times 1, 4
// and 16 (1,048,560 rows, a sheet part of about 350 MB, streamed and read in
// bands as it inflates) through korvane_batch convert .xlsx -> .kvb as a
// process, beside the floor (xlsx_floor) of the same file. "per_row_over_x1"
// is the time a row over that of the x1 file: 1 where time grows linearly.
void BM_XlsxToKvbProcess_Scale(benchmark::State& state)
{
    const int times = int(state.range(0));
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("book.csv"));
    const QByteArray batch = KORVANE_BINARY_DIR "/bin/korvane_batch";
    const QByteArray floor = KORVANE_BINARY_DIR "/bench/xlsx_floor";
    const QByteArray out = QFile::encodeName(dir.filePath(QStringLiteral("out.kvb")));
    auto secondsOf = [&](int k, double* floorSeconds) {
        const QByteArray in = QFile::encodeName(dir.filePath(QStringLiteral("book%1.xlsx").arg(k)));
        if (!writeNumbersCsv(csv, 65535 * k, 10, false) ||
            korbench::runChild({batch, "convert", QFile::encodeName(csv), in}).status != 0)
            return -1.0;
        std::vector<double> ours, theirs;
        for (int i = 0; i < 3; ++i) {
            const korbench::Run a = korbench::runChild({batch, "convert", in, out});
            const korbench::Run b = korbench::runChild({floor, in});
            if (a.status != 0 || b.status != 0) return -1.0;
            ours.push_back(a.seconds);
            theirs.push_back(b.seconds);
        }
        *floorSeconds = korbench::median(theirs);
        return korbench::median(ours);
    };
    for (auto _ : state) {
        double floor1 = 0, floorK = 0;
        const double one = secondsOf(1, &floor1);
        const double many = times == 1 ? one : secondsOf(times, &floorK);
        if (times == 1) floorK = floor1;
        if (one <= 0 || many <= 0) {
            state.SkipWithError("a process failed");
            return;
        }
        state.counters["process_s"] = many;
        state.counters["floor_process_s"] = floorK;
        state.counters["ratio_to_floor"] = many / floorK;
        state.counters["per_row_over_x1"] = many / times / one;
    }
    state.SetLabel(QStringLiteral("%1 x 10").arg(65535 * times).toStdString());
}
BENCHMARK(BM_XlsxToKvbProcess_Scale)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

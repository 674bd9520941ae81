// The converter's window with a long data base: Open (read, lay out, show the
// grid) and Convert to a data base, for 65,536 and 1,000,000 lines (the
// converter counts in 32 bits, so it takes more than the workbench).
#include "converter/ConverterWindow.h"

#include "ui/desktop.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

// Answers every file dialog with one path; messages are dropped.
class Answering : public kor::Desktop {
public:
    QString path;
    int filter = 2;
    kor::FileAnswer openFile(QWidget*, const kor::FileRequest&) override { return {true, path, filter}; }
    kor::FileAnswer saveFile(QWidget*, const kor::FileRequest&) override { return {true, path, filter}; }
    void message(QWidget*, const QString&) override {}
    void error(QWidget*, const QString& text) override { errors.append(text); }
    kor::Answer question(QWidget*, const QString&, bool) override { return kor::Answer::No; }
    QStringList errors;
};

QString writeDataBase(const QTemporaryDir& dir, int lines)
{
    const int cols = 10;
    const int perColumn = (lines - 2) / cols;
    QByteArray b = QByteArray::number(cols) + "\r\n" + QByteArray::number(perColumn) + "\r\n";
    for (int c = 0; c < cols; ++c) {
        b += "Signal" + QByteArray::number(c) + "\r\n";
        for (int r = 1; r < perColumn; ++r) b += QByteArray::number(r * 0.001 - c, 'f', 4).replace('.', ',') + "\r\n";
    }
    const QString p = dir.filePath(QStringLiteral("in%1.kvb").arg(lines));
    QFile f(p);
    if (f.open(QIODevice::WriteOnly)) f.write(b);
    return p;
}

long peakRssMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// A window with its dialogs answered, and a data base of `lines` lines to open.
struct Session {
    QTemporaryDir dir;
    Answering dlg;
    cv::ConverterWindow w;
    explicit Session(int lines)
    {
        dlg.path = writeDataBase(dir, lines);
        kor::setDesktop(&dlg);
    }
    ~Session() { kor::setDesktop(nullptr); }
    void report(benchmark::State& state)
    {
        if (!dlg.errors.isEmpty()) state.SkipWithError(dlg.errors.first().toStdString().c_str());
        state.counters["rows"] = w.Table.rowCount();
        state.counters["peak_MiB"] = double(peakRssMiB());
    }
};

void BM_ConverterOpen(benchmark::State& state)
{
    Session s(int(state.range(0)));
    s.w.show();
    for (auto _ : state) {
        s.w.OpenAction->trigger();
        s.w.StringGrid1->viewport()->repaint();
    }
    s.report(state);
}
BENCHMARK(BM_ConverterOpen)->Arg(65536)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ConverterConvertToDataBase(benchmark::State& state)
{
    Session s(int(state.range(0)));
    s.w.OpenAction->trigger();
    s.dlg.path = s.dir.filePath(QStringLiteral("out"));
    s.dlg.filter = 1;
    s.w.SaveAction->trigger();
    for (auto _ : state) s.w.ConvertAction->trigger();
    s.report(state);
}
BENCHMARK(BM_ConverterConvertToDataBase)->Arg(65536)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

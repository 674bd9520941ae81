// The plain program render is measured against: a QCustomPlot window reading
// a project's table with memchr and fast_float (the column run rule: a line
// that is no number names the next column) and drawing its first six columns
// scaled into -1 .. 1, as the Schedule tab draws six raw schedules, into a
// picture of 800 x 600. With --strtod it reads as a plain C program would:
// one line at a time (fgets), each number converted by strtod (the decimal
// comma of the locale), the file never held whole.
//
//     plain_render [--strtod] PROJECT.kvp OUT.png
#include <QApplication>
#include <QFile>

#include <qcustomplot.h>

#include <fast_float/fast_float.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool lineByLine = argc > 1 && std::strcmp(argv[1], "--strtod") == 0;
    if (lineByLine) {
        --argc;
        ++argv;
    }
    if (argc < 3) return 2;
    std::vector<std::vector<double>> columns;
    const int headerLines = 33;
    if (lineByLine) {
        FILE* in = std::fopen(argv[1], "rb");
        if (!in) return 1;
        char text[512];
        for (int line = 0; std::fgets(text, sizeof text, in); ++line) {
            if (line < headerLines) continue;
            char* end = nullptr;
            const double v = std::strtod(text, &end);
            if (end == text || (*end != '\r' && *end != '\n' && *end) || columns.empty()) columns.emplace_back();
            else columns.back().push_back(v);
        }
        std::fclose(in);
    } else {
        QFile f(QString::fromLocal8Bit(argv[1]));
        if (!f.open(QIODevice::ReadOnly)) return 1;
        const QByteArray bytes = f.readAll();
        const char* p = bytes.constData();
        const char* end = p + bytes.size();
        int line = 0;
        const fast_float::parse_options comma(fast_float::chars_format::general, ',');
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            const char* e = nl ? nl : end;
            const char* le = e > p && e[-1] == '\r' ? e - 1 : e;
            if (line++ >= headerLines) {
                double v = 0;
                const auto r = fast_float::from_chars_advanced(p, le, v, comma);
                if (r.ec != std::errc() || r.ptr != le || columns.empty()) columns.emplace_back();
                else columns.back().push_back(v);
            }
            p = nl ? nl + 1 : end;
        }
    }

    QCustomPlot plot;
    plot.resize(800, 600);
    plot.xAxis->setRange(0, 65535);
    plot.yAxis->setRange(-1, 1);
    plot.legend->setVisible(true);
    const QColor colors[] = {Qt::red, QColor(255, 128, 0), QColor(0, 128, 0), Qt::black, Qt::blue, Qt::magenta};
    for (size_t c = 0; c < columns.size() && c < 6; ++c) {
        const std::vector<double>& y = columns[c];
        double m = 0;
        for (double v : y) m = std::max(m, std::fabs(v));
        QVector<double> keys(qsizetype(y.size())), values(qsizetype(y.size()));
        for (size_t i = 0; i < y.size(); ++i) {
            keys[qsizetype(i)] = double(i);
            values[qsizetype(i)] = m > 0 ? y[i] / m : 0;
        }
        QCPGraph* g = plot.addGraph();
        g->setPen(QPen(colors[c]));
        g->setData(keys, values, true);
    }
    return plot.savePng(QString::fromLocal8Bit(argv[2]), 800, 600) ? 0 : 1;
}

// The plain program a long record's first picture is measured against: a
// QCustomPlot window reading a data base's last column with strtod (the
// counts on lines 0 and 1, then the cells; a line that is no number names the
// next column) and drawing it once, as one graph, into a picture of 800 x 600.
//
//     plain_long TABLE.kvb OUT.png
#include <QApplication>
#include <QFile>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) return 2;
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly)) return 1;
    QByteArray bytes = f.readAll();
    std::vector<double> column;
    char* p = bytes.data();
    char* const end = p + bytes.size();
    int line = 0;
    while (p < end) {
        char* nl = static_cast<char*>(std::memchr(p, '\n', size_t(end - p)));
        char* e = nl ? nl : end;
        if (line++ >= 2) {
            for (char* c = p; c < e; ++c)
                if (*c == ',') *c = '.';
            char* stop = nullptr;
            const double v = std::strtod(p, &stop);
            if (stop == p) column.clear();  // a name: the next column begins
            else column.push_back(v);
        }
        p = nl ? nl + 1 : end;
    }
    bytes = QByteArray();
    double m = 0;
    for (double v : column) m = std::max(m, std::fabs(v));
    QVector<double> keys(qsizetype(column.size())), values(qsizetype(column.size()));
    for (size_t i = 0; i < column.size(); ++i) {
        keys[qsizetype(i)] = double(i) / double(std::max<size_t>(column.size() - 1, 1));
        values[qsizetype(i)] = m > 0 ? column[i] / m : 0;
    }
    column = {};
    QCustomPlot plot;
    plot.resize(800, 600);
    plot.xAxis->setRange(0, 1);
    plot.yAxis->setRange(-1, 1);
    QCPGraph* g = plot.addGraph();
    g->setPen(QPen(Qt::red));
    g->setData(keys, values, true);
    return plot.savePng(QString::fromLocal8Bit(argv[2]), 800, 600) ? 0 : 1;
}

#include "ui/curves_csv.h"

#include "core/numbers.h"
#include "core/textfile.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kor {

namespace {

// A field as it stands, or in double quotes (its quotes doubled) when it
// holds the delimiter, a quote or a line break.
QString csvField(const QString& text, QChar delimiter)
{
    const QString line = singleLine(text);
    if (!line.contains(delimiter) && !line.contains(QLatin1Char('"'))) return line;
    QString quoted = line;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Numbers are ASCII: appended byte by byte, without a conversion.
void appendNumber(QByteArray& out, double v, QChar separator)
{
    if (std::isnan(v)) return;  // no value here: an empty cell
    const QString s = formatGeneral(v, separator);
    for (QChar c : s) out.append(char(c.unicode()));
}

}  // namespace

QChar csvDelimiter(QChar decimalSeparator)
{
    return decimalSeparator == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
}

QByteArray curvesCsv(const QVector<CurveColumns>& series, QChar decimalSeparator, const CurvesCsvWords& words)
{
    const QChar delimiter = csvDelimiter(decimalSeparator);
    const char d = char(delimiter.unicode());

    QStringList header{words.time};
    qsizetype points = 0;
    for (const CurveColumns& s : series) {
        const QString title = s.record.title.trimmed().isEmpty() ? QStringLiteral("Series") : s.record.title;
        header << csvField(title + QStringLiteral(": ") + words.original, delimiter)
               << csvField(title + QStringLiteral(": ") + s.intermediateName +
                               (s.record.unit.isEmpty() ? QString() : QStringLiteral(" (") + s.record.unit + QLatin1Char(')')),
                           delimiter)
               << csvField(title + QStringLiteral(": ") + words.onChart, delimiter);
        points = std::max(points, s.record.time.size());
    }
    QByteArray out = header.join(delimiter).toUtf8();
    out.append("\r\n", 2);
    // About 12 bytes a number.
    out.reserve(out.size() + points * (12 + 36 * series.size()));

    // The rows: the times of every series merged in rising order.
    const qsizetype n = series.size();
    QVector<qsizetype> next(n, 0);
    const double none = std::numeric_limits<double>::infinity();
    for (;;) {
        double t = none;
        for (qsizetype k = 0; k < n; ++k) {
            const SeriesRecord& r = series[k].record;
            if (next[k] < r.time.size()) t = std::min(t, r.time[next[k]]);
        }
        if (t == none) break;
        appendNumber(out, t, decimalSeparator);
        for (qsizetype k = 0; k < n; ++k) {
            const SeriesRecord& r = series[k].record;
            const qsizetype i = next[k];
            const bool here = i < r.time.size() && r.time[i] == t;
            const auto cell = [&](const QVector<double>& v) {
                out.append(d);
                if (here && i < v.size()) appendNumber(out, v[i], decimalSeparator);
            };
            cell(r.original);
            cell(r.intermediate);
            cell(r.drawn);
            if (here) ++next[k];
        }
        out.append("\r\n", 2);
    }
    return out;
}

void writeCurvesCsv(const QString& path, const QVector<CurveColumns>& series, QChar decimalSeparator,
                    const CurvesCsvWords& words)
{
    writeFileSafely(path, curvesCsv(series, decimalSeparator, words));
}

}  // namespace kor

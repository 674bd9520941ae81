/*
 * Merges the records of several series into one delimited table and passes the bytes to a sink.
 * curvesCsvTo() does the work: it writes the header, then one row per step of a merge over the
 * series' times, through a buffer that is emptied piece by piece. curvesCsv() and writeCurvesCsv()
 * differ only in the sink they give it, a byte array or a file being saved.
 */
#include "ui/curves_csv.h"

#include "core/numbers.h"
#include "core/textfile.h"

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <vector>
#include <cmath>
#include <limits>

namespace kor {

namespace {

// A field as it stands, or in double quotes (its quotes doubled) when it
// holds the delimiter, a quote or a line break.
QString csvField(const QString& text, QChar delimiter)
{
    const QString line = singleLine(text);
    // With ';' as delimiter, the text a"b;c is written as "a""b;c", while a,b stays unquoted.
    if (!line.contains(delimiter) && !line.contains(QLatin1Char('"'))) return line;
    QString quoted = line;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The file's bytes gathered in pieces of about a megabyte, each handed on
// when full; numbers are written straight into it.
class PieceWriter {
public:
    PieceWriter(const ByteSink& sink, QChar separator) : m_sink(sink), m_separator(separator)
    {
        // The 4096 spare bytes let a row run past the piece mark, so row() can usually flush at a
        // row's end instead of in the middle.
        m_buf.resize(kPiece + 4096);
    }
    // Destruction does not flush, so the user of the writer must call flush() after the last row.
    ~PieceWriter() = default;
    void append(const char* p, qsizetype n)
    {
        if (m_used + n > qsizetype(m_buf.size())) flush();
        // The buffer was flushed just above in this case, so handing the large block straight to
        // the sink keeps the bytes in order.
        if (n > qsizetype(m_buf.size())) {
            m_sink(p, n);
            return;
        }
        std::memcpy(m_buf.data() + m_used, p, size_t(n));
        m_used += n;
    }
    void append(char c)
    {
        if (m_used >= qsizetype(m_buf.size())) flush();
        m_buf[size_t(m_used++)] = c;
    }
    void number(double v)
    {
        if (std::isnan(v)) return;  // no value here: an empty cell
        // The number is formatted directly into the buffer, so the room for it has to be made
        // beforehand.
        if (m_used + 64 > qsizetype(m_buf.size())) flush();
        // An ASCII separator is a single byte in UTF-8; any other takes several and goes through
        // the slower conversion.
        if (m_separator.unicode() < 0x80) {
            m_used += formatGeneralLatin1(v, char(m_separator.unicode()), m_buf.data() + m_used);
            return;
        }
        const QByteArray s = formatGeneral(v, m_separator).toUtf8();
        append(s.constData(), s.size());
    }
    // Hands a full piece on.
    void row()
    {
        append("\r\n", 2);
        if (m_used >= kPiece) flush();
    }
    void flush()
    {
        if (m_used) m_sink(m_buf.data(), m_used);
        m_used = 0;
    }

private:
    static constexpr qsizetype kPiece = qsizetype(1) << 20;
    const ByteSink& m_sink;
    QChar m_separator;
    std::vector<char> m_buf;
    qsizetype m_used = 0;
};

}  // namespace

QChar csvDelimiter(QChar decimalSeparator)
{
    return decimalSeparator == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
}

void curvesCsvTo(const QVector<CurveColumns>& series, QChar decimalSeparator, const ByteSink& sink,
                 const CurvesCsvWords& words)
{
    const QChar delimiter = csvDelimiter(decimalSeparator);
    const char d = char(delimiter.unicode());

    QStringList header{words.time};
    for (const CurveColumns& s : series) {
        // A blank title becomes Series. A title Speed with the intermediate name derivative and
        // the unit per s gives the middle heading "Speed: derivative (per s)".
        const QString title = s.record.title.trimmed().isEmpty() ? QStringLiteral("Series") : s.record.title;
        header << csvField(title + QStringLiteral(": ") + words.original, delimiter)
               << csvField(title + QStringLiteral(": ") + s.intermediateName +
                               (s.record.unit.isEmpty() ? QString() : QStringLiteral(" (") + s.record.unit + QLatin1Char(')')),
                           delimiter)
               << csvField(title + QStringLiteral(": ") + words.onChart, delimiter);
    }
    PieceWriter out(sink, decimalSeparator);
    const QByteArray head = header.join(delimiter).toUtf8();
    out.append(head.constData(), head.size());
    out.row();

    // The rows: the times of every series merged in rising order.
    const qsizetype n = series.size();
    // next[k] is the first row of series k not yet written. The merge relies on finite times that
    // never decrease within a series, since it looks only at that row.
    QVector<qsizetype> next(n, 0);
    const double none = std::numeric_limits<double>::infinity();
    for (;;) {
        double t = none;
        for (qsizetype k = 0; k < n; ++k) {
            const SeriesRecord& r = series[k].record;
            if (next[k] < r.time.size()) t = std::min(t, r.time[next[k]]);
        }
        // Infinity doubles as the end mark: it remains when no series has a row left.
        if (t == none) break;
        out.number(t);
        for (qsizetype k = 0; k < n; ++k) {
            const SeriesRecord& r = series[k].record;
            const qsizetype i = next[k];
            // Exact comparison works because t was copied from one of these times, so at least one
            // series advances in each pass. With times 0, 1 and 1, 3 the rows are 0, 1, 3, and
            // both series advance at 1. A time repeated within one series gets a row for each
            // occurrence.
            const bool here = i < r.time.size() && r.time[i] == t;
            const auto cell = [&](const QVector<double>& v) {
                // The delimiter is written even without a value, which keeps later series in their
                // own columns.
                out.append(d);
                if (here && i < v.size()) out.number(v[i]);
            };
            cell(r.original);
            cell(r.intermediate);
            cell(r.drawn);
            if (here) ++next[k];
        }
        out.row();
    }
    // Hands on the last piece, which is usually not full.
    out.flush();
}

QByteArray curvesCsv(const QVector<CurveColumns>& series, QChar decimalSeparator, const CurvesCsvWords& words)
{
    QByteArray out;
    curvesCsvTo(series, decimalSeparator, [&](const char* p, qsizetype n) { out.append(p, n); }, words);
    return out;
}

void writeCurvesCsv(const QString& path, const QVector<CurveColumns>& series, QChar decimalSeparator,
                    const CurvesCsvWords& words)
{
    // The rows are produced while the save is running, so the whole text is never built in memory.
    writeFileSafely(path, [&](const ByteSink& sink) { curvesCsvTo(series, decimalSeparator, sink, words); });
}

}  // namespace kor

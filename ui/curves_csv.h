#pragma once
// The curves of a chart tab written as a delimited text file: a time column,
// then for every series its column's original values, its smoothed or
// derivative values and the values on the chart, under a header line that names
// each. Numbers are in the general number format with the locale's decimal
// separator; the delimiter is ';' where that separator is the comma, ','
// otherwise. Lines end in CR LF, as in every text file of the suite.
//
// The series share one time column: every time of any series has one row,
// in rising order, and a series without a point at that time leaves its
// cells empty (so are the original values of the points between samples).
#include "ui/series_record.h"
#include "core/textfile.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QVector>

namespace kor {

// One series to write, and what its intermediate values are ("smoothed",
// "derivative" or "unsmoothed"), for the header; the record's unit follows
// in brackets ("derivative (per s)").
struct CurveColumns {
    SeriesRecord record;
    QString intermediateName;
};

// The header's own words, in the language of the window that writes it.
struct CurvesCsvWords {
    QString time = QStringLiteral("Time (s)");
    QString original = QStringLiteral("original");
    QString onChart = QStringLiteral("on the chart");
};

// ';' for a decimal comma, ',' for any other separator.
QChar csvDelimiter(QChar decimalSeparator);

// The file's bytes for the series, with the given decimal separator.
QByteArray curvesCsv(const QVector<CurveColumns>& series, QChar decimalSeparator, const CurvesCsvWords& words = {});
// The same bytes handed to sink in pieces of about a megabyte, as they are
// made: a long record is never held whole.
void curvesCsvTo(const QVector<CurveColumns>& series, QChar decimalSeparator, const ByteSink& sink,
                 const CurvesCsvWords& words = {});

// Writes them, streamed, through the safe save; throws kor::Error.
void writeCurvesCsv(const QString& path, const QVector<CurveColumns>& series, QChar decimalSeparator,
                    const CurvesCsvWords& words = {});

}  // namespace kor

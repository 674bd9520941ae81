#pragma once
// Reading the first worksheet of an .xlsx workbook (a ZIP archive of XML
// parts) on libzip, libdeflate and QXmlStreamReader.
//
// The archive is opened from memory or by the path it was given, and parts
// are looked up by entry name only: no entry name or relationship target ever
// becomes a file system path, external targets are ignored, and a target that
// climbs above the package root is refused. The bytes really inflated are
// counted against caps, whatever the archive declares: the small parts
// (relationships, the workbook, the styles) are read whole under a cap per
// part and one for all of them; the bulk parts (shared strings, the
// worksheet) are inflated whole with libdeflate when the archive records a
// size within Limits::maxWholeBytes (the part must then match the recorded
// size and CRC exactly), else streamed, so their size costs time only (a
// streamed sheet part is cut into pieces at its rows as it inflates and the
// pieces read on several threads); what they may build is bounded by the
// SheetBudget of xlsx_sheet.h. The counts of
// sheets and relationships a part may list are bounded too. A part holding a document type declaration is refused
// before parsing (the format never needs one, and entity expansion is a known
// attack on XML readers). Nothing is sized from declared counts or
// dimensions: the used size comes from the cells themselves.
//
// Every function throws kor::Error with the reason in plain words.
#include "core/xlsx_sheet.h"

#include <QByteArray>
#include <QString>

#include <string_view>
#include <vector>

struct zip;  // libzip's archive, zip_t

namespace kor::xlsx {

// The caps keep a small file within 512 MB and 10 s, a large one within
// its size and about 100 MB besides its table: a part read whole costs up to
// about eight times its inflated bytes while parsed; a bulk part inflated
// whole costs its bytes once; a streamed part a few pieces of a few MB, and
// time: up to about 8 s per GB of the smallest tokens (hence its cap, grown
// with the file), a sound sheet far less.
struct Limits {
    qint64 maxPartBytes = qint64(32) << 20;     // one part read whole, inflated
    qint64 maxTotalBytes = qint64(64) << 20;    // all parts read whole, inflated
    qint64 maxStreamBytes = qint64(512) << 20;  // the streamed parts together, inflated
    // A bulk part whose recorded size is at most this (and within what is left
    // of maxStreamBytes) is inflated whole into one buffer, checked against
    // the archive's record (size and CRC) and scanned from memory: a sheet of
    // 65,535 x 10 numbers is about 25 MB. A larger one is streamed.
    qint64 maxWholeBytes = qint64(64) << 20;
    // The streamed parts may inflate to this many times the file's size
    // when that is more than maxStreamBytes (0: never).
    qint64 streamPerFileByte = 100;
};

struct Relationship {
    QString id;
    QString type;    // the full type URI
    QString target;  // as written
    bool external = false;
};

struct WorkbookSheet {
    QString name;
    QString relId;  // the r:id of the sheet element
};

// An entry of an open archive (libzip's zip_t) inflated whole with
// libdeflate and checked against the archive's record: it must inflate to
// exactly the recorded size, with the recorded CRC. False (nothing read) for
// an entry that cannot be read so: not deflated, encrypted, its sizes or CRC
// not recorded, empty, or larger than maxBytes. Throws kor::Error naming the
// part when it is damaged.
bool inflateRecorded(::zip* archive, qint64 index, const QString& name, qint64 maxBytes, QByteArray* out);

// "A1" style reference to column and row from 0; false for anything else,
// including references beyond XFD1048576.
bool parseCellRef(std::string_view ref, int* col, int* row);

// The part name a relationship target of `sourcePart` names, without a
// leading slash ("xl/worksheets/sheet1.xml"); empty when the target climbs
// above the package root.
QString resolveTarget(const QString& sourcePart, const QString& target);

// Parsers of single parts, given their inflated bytes. `part` names the part
// in messages. Relationships and the workbook part are read with
// QXmlStreamReader; the bulk parts (shared strings, worksheets) with the
// faster XmlScanner of xlsx_scan.h.
std::vector<Relationship> parseRelationships(const QByteArray& xml, const QString& part);
std::vector<WorkbookSheet> parseWorkbookSheets(const QByteArray& xml, const QString& part);
// For each cell format (the xf elements of cellXfs, in order), whether it
// shows its number as a date or a time (isDateFormatId, isDateFormatCode).
std::vector<bool> parseDateStyles(const QByteArray& xml, const QString& part = QStringLiteral("xl/styles.xml"));
// Whether the workbook counts dates in the 1904 date system.
bool parseDate1904(const QByteArray& xml, const QString& part = QStringLiteral("xl/workbook.xml"));
std::vector<QString> parseSharedStrings(const QByteArray& xml, const QString& part = QStringLiteral("xl/sharedStrings.xml"));
// How the numbers of a sheet read besides the separator: which cell formats
// (by a cell's s attribute) show dates, and the workbook's date system.
struct SheetStyles {
    std::vector<bool> dateStyles;
    bool date1904 = false;
};
// The cells of a worksheet part: shared strings looked up in `shared`, numbers
// in the general number format with the separator, a number in a date format
// as its date (serialDateText), booleans as True and False (booleanText),
// formulas by their cached value, error values as written (#N/A). The
// usual cells are read at once (XmlScanner::quickCell); without `quick`
// every cell goes through the tokens, which must read the same.
//
// A large part is read in bands of its rows, each on a thread of its own,
// into at most `most` bands of at least `minBytes` each: the cells, their
// order and any refusal are the same as one reading's (a band that cannot
// tell, faults and the budget passed among them, has the part read again as
// one).
struct SheetBands {
    int most = 1;
    qint64 minBytes = qint64(1) << 20;
};
SheetContent parseSheet(const QByteArray& xml, const std::vector<QString>& shared, int maxCount, QChar separator,
                        const QString& part = QStringLiteral("xl/worksheets/sheet1.xml"), const SheetBudget& budget = {},
                        const SheetStyles& styles = {}, bool quick = true, const SheetBands& bands = {});

// The first worksheet (in workbook order) of the workbook at `path` or in
// `bytes`, with the locale's decimal separator.
SheetContent readWorkbook(const QString& path, int maxCount, const Limits& limits = {}, const SheetBudget& budget = {});
SheetContent readWorkbookBytes(const QByteArray& bytes, int maxCount, const Limits& limits = {},
                               const SheetBudget& budget = {});

}  // namespace kor::xlsx

// One worksheet part of an .xlsx, as inflated XML: cells, references, types,
// shared string indexes, numbers; also the relationship and workbook parts,
// which use the same XML reader (the first byte picks the part). A sheet
// read with the usual cells taken at once must read the same, cell for cell
// or refusal for refusal, as one read through the tokens alone; and one read
// in bands on threads of their own as one read as one.
#include "fuzz/common/fuzz_common.h"

#include "core/xlsx_reader.h"

#include <tuple>
#include <vector>

namespace {

// The sheet's cells, or its refusal.
struct Reading {
    kor::SheetContent content;
    QString refusal;
    bool refused = false;
};

Reading readSheet(const QByteArray& xml, const std::vector<QString>& shared, bool quick, int bands = 1)
{
    Reading r;
    try {
        r.content = kor::xlsx::parseSheet(xml, shared, 65535, QLatin1Char(','), QStringLiteral("xl/worksheets/sheet1.xml"),
                                          {}, {}, quick, kor::xlsx::SheetBands{bands, 1});
    } catch (const kor::Error& e) {
        r.refused = true;
        r.refusal = e.message();
    }
    return r;
}

bool sameReading(const Reading& a, const Reading& b)
{
    if (a.refused || b.refused) return a.refused == b.refused && a.refusal == b.refusal;
    if (a.content.size.rows != b.content.size.rows || a.content.size.cols != b.content.size.cols ||
        a.content.cells != b.content.cells)
        return false;
    std::vector<std::tuple<int, int, QString>> x, y;
    a.content.forEachCell([&](int c, int r, QStringView t) { x.emplace_back(c, r, t.toString()); });
    b.content.forEachCell([&](int c, int r, QStringView t) { y.emplace_back(c, r, t.toString()); });
    if (x != y) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const QByteArray xml = korfuzz::bytesOf(data + 1, size - 1);
    static const std::vector<QString> shared{QStringLiteral("Name"), QStringLiteral("Ж"), QString()};
    korfuzz::refusalsAllowed([&] {
        switch (data[0] % 4) {
        case 0:
        case 1: {
            if (!korfuzz::readerOnly()) {
                const Reading one = readSheet(xml, shared, true);
                KORFUZZ_CHECK(sameReading(one, readSheet(xml, shared, false)));
                KORFUZZ_CHECK(sameReading(one, readSheet(xml, shared, true, 2 + data[0] / 4 % 7)));
            }
            const kor::SheetContent s = kor::xlsx::parseSheet(xml, shared, 65535, QLatin1Char(','));
            KORFUZZ_CHECK(s.size.rows >= 1 && s.size.cols >= 1 && s.size.rows <= 65535 && s.size.cols <= 65535);
            s.forEachCell([&](int c, int r, QStringView) {
                KORFUZZ_CHECK(r < s.size.rows && c < s.size.cols && r >= 0 && c >= 0);
            });
            break;
        }
        case 2:
            for (const auto& r : kor::xlsx::parseRelationships(xml, QStringLiteral("xl/_rels/workbook.xml.rels")))
                kor::xlsx::resolveTarget(QStringLiteral("xl/workbook.xml"), r.target);
            break;
        default:
            kor::xlsx::parseWorkbookSheets(xml, QStringLiteral("xl/workbook.xml"));
        }
    });
    return 0;
}

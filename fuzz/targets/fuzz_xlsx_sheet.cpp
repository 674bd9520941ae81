// One worksheet part of an .xlsx, as inflated XML: cells, references, types,
// shared string indexes, numbers; also the relationship and workbook parts,
// which use the same XML reader (the first byte picks the part).
#include "fuzz/common/fuzz_common.h"

#include "core/xlsx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const QByteArray xml = korfuzz::bytesOf(data + 1, size - 1);
    static const std::vector<QString> shared{QStringLiteral("Name"), QStringLiteral("Ж"), QString()};
    korfuzz::refusalsAllowed([&] {
        switch (data[0] % 4) {
        case 0:
        case 1: {
            const kor::SheetContent s = kor::xlsx::parseSheet(xml, shared, 65535, QLatin1Char(','));
            KORFUZZ_CHECK(s.size.rows >= 1 && s.size.cols >= 1 && s.size.rows <= 65535 && s.size.cols <= 65535);
            for (const kor::SheetCell& c : s.cells)
                KORFUZZ_CHECK(c.row < s.size.rows && c.col < s.size.cols && c.row >= 0 && c.col >= 0);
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

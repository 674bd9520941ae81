// The shared strings part of an .xlsx, as inflated XML (plain and rich text
// items, phonetic runs, escapes, declared counts).
#include "fuzz/common/fuzz_common.h"

#include "core/xlsx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray xml = korfuzz::bytesOf(data, size);
    korfuzz::refusalsAllowed([&] {
        const std::vector<QString> strings = kor::xlsx::parseSharedStrings(xml);
        KORFUZZ_CHECK(strings.size() <= size_t(size));
    });
    return 0;
}

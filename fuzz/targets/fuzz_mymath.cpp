// The expression evaluator over any text: the preparation pass and the
// whole evaluation. It returns a text or throws kor::Error; its length and
// step caps keep any text within the time and memory of a reader.
#include "fuzz/common/fuzz_common.h"

#include "curve_studio/MyMath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    korfuzz::refusalsAllowed([&] { cs::PrepareExpression(text); });
    korfuzz::refusalsAllowed([&] {
        const QString r = cs::EvaluateExpression(text);
        KORFUZZ_CHECK(r.size() <= cs::kMaxTextLength);
    });
    return 0;
}

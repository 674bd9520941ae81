// A language file as the workbench reads it: the lines of the file, every
// entry looked up, and the whole entry table applied (with no window, so
// every target is looked up and skipped; the dialog titles are collected).
#include "fuzz/common/fuzz_common.h"

#include "workbench/Languages.h"
#include "workbench/ProgramFiles.h"
#include "core/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = kor::splitLines(kor::decodeText(korfuzz::bytesOf(data, size)));
    const wb::LanguageFile file = wb::LanguageFile::fromLines(QStringLiteral("Languages/Fuzz.ln"), lines);
    for (int n = 0; n < wb::kLanguageEntries + 2; ++n) korfuzz::refusalsAllowed([&] { file.line(n); });
    int titles = 0;
    wb::LanguageWindows windows;
    windows.setDialogTitle = [&](const QString&, const QString&) { ++titles; };
    korfuzz::refusalsAllowed([&] { wb::applyLanguage(file, windows); });
    korfuzz::refusalsAllowed([&] { wb::withoutMnemonic(file.line(0)); });
    return 0;
}

// The program's folder, which the language code only needs to find the files
// beside the program (not used here: the file comes from the fuzzer).
QString wb::programFolder()
{
    return QStringLiteral("/nonexistent");
}

// The project file as the replay reads it: the lines of the file, the table
// from lines 0, 1 and 33 onward, every setting line of 2 to 32 as a whole
// number; then the project saved again from what was read, as Save project
// does right after an open.
#include "fuzz_common.h"

#include <project.h>
#include <textfile.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = kor::splitLines(kor::decodeText(korfuzz::bytesOf(data, size)));
    kor::DataTable table;
    korfuzz::refusalsAllowed([&] { kor::readProjectTable(table, lines); });
    QStringList record;
    for (int i = 2; i < kor::kProjectHeaderLines; ++i)
        korfuzz::refusalsAllowed([&] { record.append(QString::number(kor::projectInt(lines, i))); });
    if (korfuzz::readerOnly()) return 0;
    kor::PhaseRecord phase;
    phase.present = true;
    kor::PseudoPhaseRecord pseudo;
    const QStringList out = kor::projectLines(table, record.mid(0, 24), phase, pseudo);
    KORFUZZ_CHECK(out.size() >= kor::kProjectHeaderLines);
    return 0;
}

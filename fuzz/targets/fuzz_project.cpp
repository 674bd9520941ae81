// The project file as the replay reads it: the lines of the file, the table
// from lines 0, 1 and 33 onward and the records of lines 2 to 32; then the
// project saved again from what was read, as Save project does right after
// an open.
#include "fuzz/common/fuzz_common.h"

#include "core/project.h"
#include "core/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = kor::splitLines(kor::decodeText(korfuzz::bytesOf(data, size)));
    kor::DataTable table;
    kor::Project project;
    korfuzz::refusalsAllowed([&] { project = kor::readProject(lines, table); });
    if (korfuzz::readerOnly()) return 0;
    kor::ProjectRecords records;
    for (int s = 0; s < kor::kProjectSlots; ++s)
        if (project.slotUsed[size_t(s)]) records.schedules.append(project.scheduleSlots[size_t(s)]);
    records.phase = project.phase;
    records.phase.present = true;
    records.pseudoPhase = project.pseudoPhase;
    const QStringList out = kor::projectLines(table, records);
    KORFUZZ_CHECK(out.size() >= kor::kProjectHeaderLines);
    // The bytes Save project writes are those lines, made without the list.
    KORFUZZ_CHECK(kor::projectBytes(table, records) == kor::encodeLines(out));
    return 0;
}

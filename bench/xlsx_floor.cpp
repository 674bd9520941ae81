// The floor of reading a workbook as a process: its first sheet part
// inflated whole by libzip (zlib), every '<' of it found with memchr, their
// count written to /dev/null.
//
//     xlsx_floor BOOK.xlsx
#include "bench/count_tags.h"

#include <zip.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    int err = 0;
    zip_t* z = zip_open(argv[1], ZIP_RDONLY, &err);
    if (!z) return 1;
    zip_stat_t st;
    const zip_int64_t i = zip_name_locate(z, "xl/worksheets/sheet1.xml", 0);
    if (i < 0 || zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0) return 1;
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
    if (!f) return 1;
    std::vector<char> b(st.size);
    if (zip_fread(f, b.data(), st.size) != zip_int64_t(st.size)) return 1;
    zip_fclose(f);
    zip_discard(z);
    const long long tags = korbench::countTags(b.data(), b.size());
    // Written where nobody reads it, so the work is done and the benchmark's
    // output stays clean.
    if (FILE* sink = std::fopen("/dev/null", "w")) {
        std::fprintf(sink, "%lld\n", tags);
        std::fclose(sink);
    }
    return 0;
}

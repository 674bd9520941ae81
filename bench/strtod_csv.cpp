// The floor of reading a delimited file as a process: the file read whole,
// every field after the name row converted with strtod (the decimal mark of
// the C locale, a point), their sum written to /dev/null.
//
//     strtod_csv FILE
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    FILE* f = std::fopen(argv[1], "rb");
    if (!f) return 1;
    std::vector<char> b;
    char chunk[1 << 16];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) b.insert(b.end(), chunk, chunk + n);
    std::fclose(f);
    b.push_back('\0');
    char* p = b.data();
    while (*p && *p != '\n') ++p;  // the name row
    double sum = 0;
    long fields = 0;
    while (*p) {
        char* e = nullptr;
        const double v = std::strtod(p, &e);
        if (e == p) {
            ++p;
            continue;
        }
        sum += v;
        ++fields;
        p = e;
    }
    // Written where nobody reads it, so the work is done and the benchmark's
    // output stays clean.
    if (FILE* sink = std::fopen("/dev/null", "w")) {
        std::fprintf(sink, "%ld %g\n", fields, sum);
        std::fclose(sink);
    }
    return 0;
}

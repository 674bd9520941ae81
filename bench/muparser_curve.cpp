// The reference of korvane_batch curve as a process: a formula parsed once by
// a compiled formula parser (muparser), evaluated in double precision at
// x = i * STEP + FROM for the samples of the interval, and written as a
// curve text file (the formula, then each value with 15 significant digits
// and a decimal comma, CR LF after every line).
//
//     muparser_curve FORMULA FROM TO STEP OUT
#include <muParser.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: muparser_curve FORMULA FROM TO STEP OUT\n");
        return 2;
    }
    const double from = std::strtod(argv[2], nullptr), to = std::strtod(argv[3], nullptr),
                 step = std::strtod(argv[4], nullptr);
    const long n = long(std::floor(std::fabs(to - from) / step)) + 1;
    try {
        mu::Parser p;
        double x = 0;
        p.DefineVar("x", &x);
        p.SetExpr(argv[1]);
        std::string out = std::string(argv[1]) + "\r\n";
        out.reserve(out.size() + size_t(n) * 26);
        char line[64];
        for (long i = 0; i < n; ++i) {
            x = double(i) * step + from;
            const int k = std::snprintf(line, sizeof line, "%.15g\r\n", p.Eval());
            for (int j = 0; j < k; ++j)
                if (line[j] == '.') line[j] = ',';
            out.append(line, size_t(k));
        }
        FILE* f = std::fopen(argv[5], "wb");
        if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) return 1;
    } catch (const mu::Parser::exception_type& e) {
        std::fprintf(stderr, "%s\n", e.GetMsg().c_str());
        return 1;
    }
    return 0;
}

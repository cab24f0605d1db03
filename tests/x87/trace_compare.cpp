// trace-compare TOLERANCE REFERENCE.trace OTHER.trace: compares two traces of
// ksv80-bench run (--trace) of the same scenarios: every scenario line, every
// element's kind, shown or hidden, picture and text, every event and sound
// and every picture's size must be the same; the numbers (values, angles,
// positions) may differ by TOLERANCE relative to the larger of the two, or of
// 1 below 1. Prints each difference beyond that (the first 20) and a summary
// of what differed within it: how many values and the largest relative
// difference, how many drawn pictures' pixels. Exit status 0 the traces
// agree so, 1 they do not, 2 bad usage or a trace that cannot be read.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> read_lines(const char* path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A line cut into words; a quoted text is one word, quotes and all.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        size_t start = i;
        if (line[i] == '"') {
            i = line.find('"', i + 1);
            i = i == std::string::npos ? line.size() : i + 1;
        } else {
            while (i < line.size() && line[i] != ' ') ++i;
        }
        out.push_back(line.substr(start, i - start));
    }
    return out;
}

bool number(const std::string& w, double& v) {
    if (w.empty()) return false;
    char* end = nullptr;
    v = std::strtod(w.c_str(), &end);
    return end == w.c_str() + w.size();
}

struct Tally {
    double tolerance = 0;
    long values_differing = 0;
    double largest = 0;
    std::string largest_where;
    long pictures_differing = 0;
    long problems = 0;

    void problem(size_t line, const std::string& what, const std::string& a, const std::string& b) {
        if (++problems <= 20)
            std::printf("line %zu: %s:\n  reference: %s\n  other:     %s\n", line, what.c_str(),
                        a.c_str(), b.c_str());
    }
};

// An element line: "  I KIND shown|hidden value V picture P [text "T"] [angle A] at X Y".
void compare_element(size_t n, const std::string& a, const std::string& b, Tally& t) {
    std::vector<std::string> wa = words(a), wb = words(b);
    if (wa.size() != wb.size()) {
        t.problem(n, "the elements differ", a, b);
        return;
    }
    for (size_t i = 0; i < wa.size(); ++i) {
        if (wa[i] == wb[i]) continue;
        const std::string& field = i > 0 ? wa[i - 1] : wa[i];
        bool numeric_field =
            field == "value" || field == "angle" || field == "at" || (i > 1 && wa[i - 2] == "at");
        double x = 0, y = 0;
        if (!numeric_field || !number(wa[i], x) || !number(wb[i], y)) {
            t.problem(n, "the elements differ in " + field, a, b);
            return;
        }
        if (std::isnan(x) || std::isnan(y) || std::isinf(x) || std::isinf(y)) {
            t.problem(n, "the elements differ in " + field, a, b);
            return;
        }
        double relative = std::fabs(x - y) / std::max({1.0, std::fabs(x), std::fabs(y)});
        ++t.values_differing;
        if (relative > t.largest) {
            t.largest = relative;
            t.largest_where = "line " + std::to_string(n) + ": " + a + " / " + wb[i];
        }
        if (relative > t.tolerance) t.problem(n, field + " beyond the tolerance", a, b);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: trace-compare TOLERANCE REFERENCE.trace OTHER.trace\n");
        return 2;
    }
    Tally t;
    if (!number(argv[1], t.tolerance) || !(t.tolerance >= 0)) {
        std::fprintf(stderr, "trace-compare: bad tolerance %s\n", argv[1]);
        return 2;
    }
    bool ok_a = false, ok_b = false;
    std::vector<std::string> a = read_lines(argv[2], ok_a), b = read_lines(argv[3], ok_b);
    if (!ok_a || !ok_b || a.empty()) {
        std::fprintf(stderr, "trace-compare: cannot read %s\n",
                     !ok_a || a.empty() ? argv[2] : argv[3]);
        return 2;
    }
    if (a.size() != b.size()) {
        std::printf("the traces have %zu and %zu lines\n", a.size(), b.size());
        ++t.problems;
    }
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const std::string& x = a[i];
        const std::string& y = b[i];
        if (x == y) continue;
        size_t n = i + 1;
        if (x.rfind("  picture ", 0) == 0 && y.rfind("  picture ", 0) == 0) {
            // The drawn pixels may move with a needle's angle; the size may not.
            if (words(x)[1] == words(y)[1]) ++t.pictures_differing;
            else t.problem(n, "the drawn pictures' sizes differ", x, y);
        } else if (x.rfind("  ", 0) == 0 && x.size() > 2 &&
                   std::isdigit(static_cast<unsigned char>(x[2]))) {
            compare_element(n, x, y, t);
        } else {
            t.problem(n, "the traces differ", x, y);
        }
    }
    if (t.problems > 20) std::printf("... %ld differences in all\n", t.problems);
    std::printf(
        "%s: %ld values differ (largest relative difference %.3g%s%s), %ld drawn pictures "
        "differ, tolerance %g\n",
        t.problems ? "DIFFERENT" : "agree", t.values_differing, t.largest,
        t.largest_where.empty() ? "" : ", ", t.largest_where.c_str(), t.pictures_differing,
        t.tolerance);
    return t.problems ? 1 : 0;
}

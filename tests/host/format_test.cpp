// The gauges' own number formatter against the C library's snprintf: the same
// text and the same length for edge cases and for a million values a format.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "format_pair.h"

namespace {

using format_pair::libc;
using format_pair::ours;
using format_pair::random_value;
using format_pair::Result;

// The gauges' formats, the bench fixture's, and the other flags the
// formatter takes.
const char* const gauge_formats[] = {"%03.0f", "%3.0f", "%5.0f", " %5.0f ", "*%5.0f*", "%5.1f"};
// "%.20f" and "%099.0f" sit at the formatter's limits, since the last test expects "%.21f" and
// "%100f" to be refused. "no number" has no conversion, so the value goes unused and the plain
// text must still come out.
const char* const other_formats[] = {"%-7.2f",        "%+08.3f", "% .0f",    "%#.0f",
                                     "%#5.0f",        "%.20f",   "%f",       "[%lf]",
                                     "100%% %-+9.4F", "%099.0f", "no number"};

const double edges[] = {0.0,
                        -0.0,
                        0.5,
                        -0.5,
                        1.5,
                        2.5,
                        -2.5,
                        3.5,
                        0.49999999999999994,
                        0.5000000000000001,
                        2.5000000000000004,
                        2.4999999999999996,
                        99.5,
                        999.5,
                        -999.5,
                        9999.5,
                        99999.5,
                        0.05,
                        0.15,
                        0.25,
                        0.35,
                        0.45,
                        1.45,
                        1.55,
                        0.125,
                        0.375,
                        123456789.125,
                        4503599627370495.5,
                        4503599627370496.0,
                        9007199254740993.0,
                        1e15 + 0.5,
                        1e22,
                        1e23,
                        -1e23,
                        1e300,
                        DBL_MAX,
                        -DBL_MAX,
                        DBL_MIN,
                        -DBL_MIN,
                        4.9406564584124654e-324,
                        -4.9406564584124654e-324,
                        2.2250738585072009e-308,
                        1e-5,
                        5e-21,
                        5.000000000000001e-21,
                        1.2345678901234567e-7,
                        0.1,
                        0.7,
                        1.0 / 3,
                        -2.0 / 3,
                        1660.5,
                        1661.67 - 459.67,
                        84.9,
                        85.5,
                        86.5,
                        1099.5,
                        2700.5};

TEST(ReadoutFormat, EdgeCasesMatchSnprintf) {
    for (const char* format : gauge_formats)
        for (double v : edges) {
            // The default buffer of 512 bytes cuts nothing here: DBL_MAX has 309 digits before the
            // point, so even "%.20f" with a sign needs only 331 characters.
            Result a = ours(format, v), b = libc(format, v);
            EXPECT_EQ(a.text, b.text) << format << " of " << v;
            EXPECT_EQ(a.length, b.length) << format << " of " << v;
        }
    for (const char* format : other_formats)
        for (double v : edges) {
            Result a = ours(format, v), b = libc(format, v);
            EXPECT_EQ(a.text, b.text) << format << " of " << v;
            EXPECT_EQ(a.length, b.length) << format << " of " << v;
        }
}

// A format and how many random values to try it on: a million for each of
// the gauges' formats, a hundred thousand for the others.
struct Sweep {
    const char* format;
    int values;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Sweep;
// without it a failing parameter is printed as raw bytes.
void PrintTo(const Sweep& sweep, std::ostream* out) {
    *out << '"' << sweep.format << "\" on " << sweep.values << " values";
}

class ReadoutFormatSweep : public ::testing::TestWithParam<Sweep> {};

TEST_P(ReadoutFormatSweep, RandomValuesMatchSnprintf) {
    const Sweep& sweep = GetParam();
    // Seeding from the format's text gives each format its own sequence of values.
    std::mt19937_64 random(std::hash<std::string>{}(sweep.format));
    int mismatches = 0;
    // ADD_FAILURE does not end the test, so the count of ten keeps a broken formatter from
    // flooding the log.
    for (int i = 0; i < sweep.values && mismatches < 10; ++i) {
        double v = random_value(random);
        Result a = ours(sweep.format, v), b = libc(sweep.format, v);
        if (a.text != b.text || a.length != b.length) {
            ++mismatches;
            // Hexfloat shows the exact double, which the stream's usual six digits would not.
            ADD_FAILURE() << sweep.format << " of " << std::hexfloat << v << ": \"" << a.text
                          << "\" instead of \"" << b.text << "\"";
        }
    }
}

std::vector<Sweep> sweeps() {
    std::vector<Sweep> all;
    for (const char* f : gauge_formats) all.push_back({f, 1000000});
    for (const char* f : other_formats) all.push_back({f, 100000});
    return all;
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ReadoutFormatSweep, ::testing::ValuesIn(sweeps()),
                         [](const ::testing::TestParamInfo<Sweep>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // index stands in for the format: 0 to 5 are the gauges' formats, 6
                             // to 16 the others, in array order.
                             return "format" + std::to_string(info.index);
                         });

TEST(ReadoutFormat, ATextLongerThanTheBufferIsCutAndCountedInFull) {
    for (size_t size : {0, 1, 2, 4, 5, 6}) {
        // -1234.5 is a tie and rounds to -1234, so the full text is "*-1234*", seven characters.
        // Size 6 keeps "*-123" and the terminator, and size 1 the terminator alone.
        Result a = ours("*%5.0f*", -1234.5, size), b = libc("*%5.0f*", -1234.5, size);
        EXPECT_EQ(a.length, 7);
        EXPECT_EQ(a.length, b.length) << size;
        EXPECT_EQ(a.text, b.text) << size;
    }
    // With size 0 not even a terminator may be written, yet the length of "  5" is still returned.
    char untouched = 'x';
    EXPECT_EQ(format_pair::format_into(&untouched, 0, "%3.0f", 5.0), 3);
    EXPECT_EQ(untouched, 'x');
}

TEST(ReadoutFormat, WhatItCannotFormatIsRefused) {
    // Refused are values that are not finite, other conversions, a width taken from an argument, a
    // second conversion, a width or precision over the limit, and a format that ends inside its
    // conversion.
    const struct {
        const char* format;
        double value;
    } cases[] = {{"%3.0f", INFINITY}, {"%3.0f", -INFINITY}, {"%3.0f", NAN},       {"%d", 1.0},
                 {"%e", 1.0},         {"%*f", 1.0},         {"%3.0f %3.0f", 1.0}, {"%100f", 1.0},
                 {"%.21f", 1.0},      {"%", 1.0},           {"%5", 1.0}};
    for (const auto& c : cases) {
        // The preset text shows that a refusal writes nothing, even for "%3.0f %3.0f", where the
        // fault comes after a valid conversion.
        char buffer[16] = "untouched";
        EXPECT_EQ(format_pair::format_into(buffer, sizeof buffer, c.format, c.value), -1)
            << c.format;
        EXPECT_STREQ(buffer, "untouched") << c.format;
    }
}

}  // namespace

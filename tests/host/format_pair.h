// The gauges' number formatter and the C library's snprintf, side by side,
// and the values the formatter's sweep tries. Compiled on their own,
// optimised and with every sanitiser check: the formatter is all in its
// header, so this is where the tests compile it.
#ifndef KSV80_TESTS_HOST_FORMAT_PAIR_H
#define KSV80_TESTS_HOST_FORMAT_PAIR_H

#include <cstddef>
#include <random>
#include <string>

namespace format_pair {

struct Result {
    int length;
    std::string text;
};

// The text and the length each writes into a buffer of `size` bytes.
Result ours(const char* format, double value, size_t size = 512);
Result libc(const char* format, double value, size_t size = 512);

// Values of every kind: readout-sized numbers, exact halves and their
// neighbours, short decimals, and doubles of any exponent.
double random_value(std::mt19937_64& random);

// What the formatter writes into a buffer that the caller owns.
int format_into(char* buffer, size_t size, const char* format, double value);

}  // namespace format_pair

#endif  // KSV80_TESTS_HOST_FORMAT_PAIR_H

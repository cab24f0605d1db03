/*
 * Runs the frame's readout formatter and the C library's snprintf on the same format, value and
 * size, so that return value and text can be compared. The random values lean towards rounding
 * ties and extreme magnitudes. For size 0 the buffer is not read and the text is empty; sizes must
 * not exceed 512.
 */
#include "format_pair.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "frame/readout_format.h"

namespace format_pair {

Result ours(const char* format, double value, size_t size) {
    char buffer[512];
    // Leaves no stray zero byte, so the text ends only where format_readout ended it.
    std::memset(buffer, 'x', sizeof buffer);
    int n = frame::format_readout(buffer, size, format, value);
    return {n, size > 0 ? std::string(buffer) : std::string()};
}

Result libc(const char* format, double value, size_t size) {
    char buffer[512];
    int n = std::snprintf(buffer, size, format, value);
    return {n, size > 0 ? std::string(buffer) : std::string()};
}

double random_value(std::mt19937_64& random) {
    std::uniform_int_distribution<int> kind(0, 4);
    std::uniform_real_distribution<double> readout(-200000.0, 200000.0);
    std::uniform_int_distribution<int64_t> whole(-2000000, 2000000);
    switch (kind(random)) {
        case 0: return readout(random);
        case 1: {  // k/2 or k/20, exactly or one step to either side
            double v = static_cast<double>(whole(random)) / (random() % 2 ? 2.0 : 20.0);
            // One of -1, 0 or 1; times INFINITY it gives nextafter its direction. Zero is handled
            // apart, as 0 * INFINITY is NaN.
            int step = static_cast<int>(random() % 3) - 1;
            return step == 0 ? v : std::nextafter(v, step * INFINITY);
        }
        case 2: return static_cast<double>(whole(random)) / 1000.0;
        case 3: {  // any finite double
            double v;
            do {
                uint64_t bits = random();
                std::memcpy(&v, &bits, sizeof v);
            } while (!std::isfinite(v));
            return v;
        }
        default: {  // any magnitude from 1e-30 to 1e30
            std::uniform_real_distribution<double> exponent(-30.0, 30.0);
            return (random() % 2 ? -1 : 1) * std::pow(10.0, exponent(random));
        }
    }
}

int format_into(char* buffer, size_t size, const char* format, double value) {
    return frame::format_readout(buffer, size, format, value);
}

}  // namespace format_pair

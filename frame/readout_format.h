// Formats one double for a readout, as snprintf does for a format with a
// single %f conversion, without the C library's printf: the gauges carry no
// printf of their own, and every target rounds the same way.
//
// The digits are exact: the value's binary fraction is turned into an integer
// count of the last place shown, rounded half to even on the exact value (as
// glibc's printf does), so 0.5 shows as 0, 2.5 as 2 and 2.5000000000000004
// as 3. Negative values that round to zero, and -0.0, keep their minus sign.
//
// The format may hold literal text, "%%", and one conversion
// %[flags][width][.precision][l]f (or F) with the flags - + space 0 #,
// a width up to 99 and a precision up to 20.
#ifndef KSV80_FRAME_READOUT_FORMAT_H
#define KSV80_FRAME_READOUT_FORMAT_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace frame {
namespace format_detail {

// An unsigned integer of up to 40 32-bit words, least significant first:
// enough for the largest double times 10^20.
struct BigInt {
    static constexpr int max_words = 40;
    uint32_t word[max_words];
    int used;  // words in use; the top one is not zero (none for zero)

    explicit BigInt(uint64_t v) : word{}, used(0) {
        word[0] = static_cast<uint32_t>(v);
        word[1] = static_cast<uint32_t>(v >> 32);
        used = word[1] ? 2 : word[0] ? 1 : 0;
    }
    void multiply(uint32_t k) {
        uint32_t carry = 0;
        for (int i = 0; i < used; ++i) {
            uint64_t t = static_cast<uint64_t>(word[i]) * k + carry;
            word[i] = static_cast<uint32_t>(t);
            carry = static_cast<uint32_t>(t >> 32);
        }
        if (carry) word[used++] = carry;
    }
    bool bit(int n) const {
        int w = n / 32;
        return w < used && (word[w] >> (n % 32) & 1u);
    }
    // Whether any bit below bit n is set.
    bool any_below(int n) const {
        int w = n / 32;
        for (int i = 0; i < w && i < used; ++i)
            if (word[i]) return true;
        return w < used && (word[w] & ((1u << (n % 32)) - 1u));
    }
    void shift_left(int n) {
        if (used == 0) return;
        int words = n / 32, bits = n % 32;
        int top = used + words + 1;
        for (int i = top - 1; i >= 0; --i) {
            int from = i - words;
            uint32_t hi = from >= 0 && from < used ? word[from] : 0;
            uint32_t lo = from - 1 >= 0 && from - 1 < used ? word[from - 1] : 0;
            word[i] = bits ? (hi << bits | lo >> (32 - bits)) : hi;
        }
        used = top;
        trim();
    }
    void shift_right(int n) {
        int words = n / 32, bits = n % 32;
        if (words >= used) {
            used = 0;
            return;
        }
        for (int i = 0; i < used - words; ++i) {
            uint32_t lo = word[i + words];
            uint32_t hi = i + words + 1 < used ? word[i + words + 1] : 0;
            word[i] = bits ? (lo >> bits | hi << (32 - bits)) : lo;
        }
        used -= words;
        trim();
    }
    void add_one() {
        for (int i = 0; i < used; ++i)
            if (++word[i] != 0) return;
        word[used++] = 1;
    }
    // Divides by d (below 2^16), returning the remainder; sixteen bits at a
    // time, so that only 32-bit division is needed.
    uint32_t divide(uint32_t d) {
        uint32_t rest = 0;
        for (int i = used - 1; i >= 0; --i) {
            uint32_t hi = rest << 16 | word[i] >> 16;
            rest = hi % d;
            uint32_t lo = rest << 16 | (word[i] & 0xFFFFu);
            rest = lo % d;
            word[i] = (hi / d) << 16 | lo / d;
        }
        trim();
        return rest;
    }
    void trim() {
        while (used > 0 && word[used - 1] == 0) --used;
    }
};

// Writes what fits into the buffer and counts everything, as snprintf does.
struct Sink {
    char* out;
    size_t room;  // characters that may still be written before the terminator
    size_t length = 0;
    void put(char c) {
        if (length < room) out[length] = c;
        ++length;
    }
    void put(char c, int times) {
        for (int i = 0; i < times; ++i) put(c);
    }
};

struct Conversion {
    bool left = false, plus = false, space = false, zero = false, alternate = false;
    int width = 0, precision = 6;
};

// Reads a conversion after its '%'; returns the character after it, or
// nullptr if it is not one this formatter knows.
inline const char* parse(const char* f, Conversion& c) {
    for (;; ++f) {
        if (*f == '-') c.left = true;
        else if (*f == '+') c.plus = true;
        else if (*f == ' ') c.space = true;
        else if (*f == '0') c.zero = true;
        else if (*f == '#') c.alternate = true;
        else break;
    }
    int digits = 0;
    for (; *f >= '0' && *f <= '9'; ++f, ++digits) c.width = c.width * 10 + (*f - '0');
    if (digits > 2) return nullptr;
    if (*f == '.') {
        ++f;
        c.precision = 0;
        for (digits = 0; *f >= '0' && *f <= '9'; ++f, ++digits)
            c.precision = c.precision * 10 + (*f - '0');
        if (digits > 2 || c.precision > 20) return nullptr;
    }
    if (*f == 'l') ++f;
    if (*f != 'f' && *f != 'F') return nullptr;
    return f + 1;
}

// The decimal digits of |value| scaled by 10^precision and rounded half to
// even, most significant first, into digits (at least one digit); returns
// their number. digits must hold 400 characters.
inline int scaled_digits(double value, int precision, char* digits) {
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    int biased = static_cast<int>(bits >> 52 & 0x7FF);
    uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    int exponent;  // value = mantissa * 2^exponent
    if (biased == 0) {
        exponent = -1074;
    } else {
        mantissa |= uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    BigInt n(mantissa);
    for (int i = 0; i < precision; ++i) n.multiply(10);
    if (exponent >= 0) {
        n.shift_left(exponent);
    } else {
        int s = -exponent;
        bool half = n.bit(s - 1), beyond_half = n.any_below(s - 1);
        n.shift_right(s);
        if (half && (beyond_half || n.bit(0))) n.add_one();
    }
    // Four digits at a time, least significant first.
    uint16_t chunks[110];
    int count = 0;
    do {
        chunks[count++] = static_cast<uint16_t>(n.divide(10000u));
    } while (n.used > 0);
    int length = 0;
    for (int i = count - 1; i >= 0; --i) {
        char four[4];
        uint32_t c = chunks[i];
        for (int k = 3; k >= 0; --k, c /= 10) four[k] = static_cast<char>('0' + c % 10);
        int from = 0;
        if (i == count - 1)  // no leading zeros
            while (from < 3 && four[from] == '0') ++from;
        for (int k = from; k < 4; ++k) digits[length++] = four[k];
    }
    return length;
}

inline void convert(Sink& out, const Conversion& c, double value) {
    char digits[400];
    int count = scaled_digits(value, c.precision, digits);
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    char sign = bits >> 63 ? '-' : c.plus ? '+' : c.space ? ' ' : '\0';
    // The digits padded with zeros in front to at least one more than the
    // precision: the whole part, then the fraction.
    int total = count > c.precision ? count : c.precision + 1;
    int zeros = total - count;
    int whole = total - c.precision;
    bool point = c.precision > 0 || c.alternate;
    int length = (sign ? 1 : 0) + total + (point ? 1 : 0);
    int pad = c.width > length ? c.width - length : 0;
    if (!c.left && !c.zero) out.put(' ', pad);
    if (sign) out.put(sign);
    if (!c.left && c.zero) out.put('0', pad);
    for (int k = 0; k < total; ++k) {
        if (k == whole && point) out.put('.');
        out.put(k < zeros ? '0' : digits[k - zeros]);
    }
    if (point && whole == total) out.put('.');
    if (c.left) out.put(' ', pad);
}

}  // namespace format_detail

// Formats value with format into out (size bytes, terminated if size > 0),
// as snprintf would: returns the length of the whole text, even where it did
// not fit. Returns -1, writing nothing, for a value that is not finite or a
// format outside the subset above.
inline int format_readout(char* out, size_t size, const char* format, double value) {
    using namespace format_detail;
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    if ((bits >> 52 & 0x7FF) == 0x7FF) return -1;  // infinite or not a number
    // Checked whole before anything is written.
    int conversions = 0;
    for (const char* f = format; *f; ++f) {
        if (*f != '%') continue;
        if (f[1] == '%') {
            ++f;
            continue;
        }
        Conversion c;
        const char* end = parse(f + 1, c);
        if (end == nullptr || ++conversions > 1) return -1;
        f = end - 1;
    }
    Sink sink{out, size > 0 ? size - 1 : 0};
    for (const char* f = format; *f;) {
        if (*f != '%') {
            sink.put(*f++);
        } else if (f[1] == '%') {
            sink.put('%');
            f += 2;
        } else {
            Conversion c;
            f = parse(f + 1, c);
            convert(sink, c, value);
        }
    }
    if (size > 0) out[sink.length < sink.room ? sink.length : sink.room] = '\0';
    return static_cast<int>(sink.length);
}

}  // namespace frame

#endif  // KSV80_FRAME_READOUT_FORMAT_H

// Numbers as scenario lines and the command line write them: integers in
// decimal or 0x hex, possibly negative; values as doubles, correctly rounded,
// with nan, inf and hex integers as well.
#ifndef KSV80_BASE_NUMBERS_H
#define KSV80_BASE_NUMBERS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// A decimal or 0x hex integer with an optional leading '-'; the whole text
// must be the number and it must fit in 64 signed bits.
std::optional<int64_t> parse_integer(std::string_view text);

// A double read correctly rounded ("0.1", "-0.0", "1e-3", "nan", "inf",
// "-inf") or a hex integer ("0x1F", "-0x10"). Nothing else, and nothing
// beyond the range of a double.
std::optional<double> parse_value(std::string_view text);

// The shortest text that reads back as the same double.
std::string format_value(double value);
// A 32-bit word in hex: 0x0000ABCD.
std::string format_hex(uint32_t word);

}  // namespace base

#endif  // KSV80_BASE_NUMBERS_H

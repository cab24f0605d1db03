/*
 * Converts between text and numbers, mostly through the charconv functions, which ignore the
 * locale. Integers and hex values share one helper that reads an unsigned magnitude; its callers
 * take off the minus sign first and apply it to the result. Other values go straight to
 * from_chars, which also knows nan and inf. A parser gives a result only when the whole text was
 * consumed, and reports failure as an empty optional.
 */
#include "base/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace base {
namespace {

// The magnitude of an unsigned decimal or 0x hex integer, all of the text.
std::optional<uint64_t> parse_magnitude(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // from_chars would take a sign of its own; only the caller's '-' counts.
    if (text.empty() || text[0] == '-' || text[0] == '+') return std::nullopt;
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return magnitude;
}

// Looks at the prefix only. A bare "0x" passes here and then fails in parse_magnitude, which reads
// the 0 as decimal and stops at the x.
bool is_hex_integer(std::string_view text) {
    if (!text.empty() && text[0] == '-') text.remove_prefix(1);
    return text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

}  // namespace

std::optional<int64_t> parse_integer(std::string_view text) {
    bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    std::optional<uint64_t> magnitude = parse_magnitude(text);
    if (!magnitude) return std::nullopt;
    constexpr uint64_t largest_magnitude =
        static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (!negative) {
        if (*magnitude > largest_magnitude) return std::nullopt;
        return static_cast<int64_t>(*magnitude);
    }
    if (*magnitude > largest_magnitude + 1) return std::nullopt;
    // The magnitude 2^63 has no positive int64_t, so the minimum is returned directly instead of
    // by negation.
    if (*magnitude == largest_magnitude + 1) return std::numeric_limits<int64_t>::min();
    return -static_cast<int64_t>(*magnitude);
}

std::optional<double> parse_value(std::string_view text) {
    if (is_hex_integer(text)) {
        bool negative = text[0] == '-';
        if (negative) text.remove_prefix(1);
        std::optional<uint64_t> magnitude = parse_magnitude(text);
        if (!magnitude) return std::nullopt;
        double value = static_cast<double>(*magnitude);
        // The sign is applied to the double, so "-0x0" gives -0.0.
        return negative ? -value : value;
    }
    double value = 0.0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string format_value(double value) {
    // Handled apart so that the sign bit of a nan never reaches the text.
    if (std::isnan(value)) return "nan";
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    if (ec != std::errc{}) return "?";
    return std::string(text, end);
}

std::string format_hex(uint32_t word) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(word));
    return text;
}

}  // namespace base

/*
 * Builds the check table from checks.inc, the list that also makes the enumeration, so a check's
 * value is its row number, which info() uses as its index.
 */
#include "checks.h"

#include <iterator>

namespace validate {
namespace {

constexpr CheckInfo table[] = {
#define CHECK(id, name, strictness, help) {Check::id, name, strictness, help},
#include "checks.inc"
#undef CHECK
};

}  // namespace

std::span<const CheckInfo> all_checks() { return table; }

const CheckInfo& info(Check c) { return table[static_cast<size_t>(c)]; }

std::optional<Check> check_named(std::string_view name) {
    for (const CheckInfo& c : table)
        if (name == c.name) return c.check;
    return std::nullopt;
}

}  // namespace validate

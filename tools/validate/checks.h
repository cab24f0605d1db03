// The validator's checks: one enumeration, one table (checks.inc).
#ifndef KSV80_TOOLS_VALIDATE_CHECKS_H
#define KSV80_TOOLS_VALIDATE_CHECKS_H

#include <optional>
#include <span>
#include <string_view>

namespace validate {

enum class Check {
#define CHECK(id, name, strictness, help) id,
#include "checks.inc"
#undef CHECK
};

struct CheckInfo {
    Check check;
    const char* name;  // as printed: "mouse-grammar"
    int strictness;    // the lowest strictness at which it runs
    const char* help;
    bool runtime() const { return check >= Check::load; }
};

std::span<const CheckInfo> all_checks();
const CheckInfo& info(Check c);
inline const char* name(Check c) { return info(c).name; }
std::optional<Check> check_named(std::string_view name);

}  // namespace validate

#endif  // KSV80_TOOLS_VALIDATE_CHECKS_H

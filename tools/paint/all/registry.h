// Every module painter of the build, registered in a fixed order (the build
// writes the table, registry.cpp, from the gauges' add_gauge entries).
#ifndef KSV80_TOOLS_PAINT_ALL_REGISTRY_H
#define KSV80_TOOLS_PAINT_ALL_REGISTRY_H

#include <span>
#include <string_view>

#include "tools/paint/modules.h"

namespace paint {

std::span<const ModulePainter> module_painters();
const ModulePainter* find_module_painter(std::string_view module);

}  // namespace paint

#endif  // KSV80_TOOLS_PAINT_ALL_REGISTRY_H

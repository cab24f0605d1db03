// KSV80_Overhead: the rows its switches stand in, by the top of their
// pictures in gauge pixels. The layout (overhead_layout.cpp) places the
// switches by them; the window's painter finds each row's switches by them
// to put a plate and a legend under the group.
#ifndef KSV80_GAUGES_OVERHEAD_OVERHEAD_ROWS_H
#define KSV80_GAUGES_OVERHEAD_OVERHEAD_ROWS_H

namespace overhead::rows {

inline constexpr int ac_bus = 85;   // the AC bus switches 1 and 2
inline constexpr int right = 150;   // right switches 1 to 4
inline constexpr int engine = 301;  // the engine switches 1 to 3
inline constexpr int lower = 338;   // lower switches 1 to 3
inline constexpr int wings = 351;   // the wings switch
inline constexpr int bottom = 395;  // bottom switches 1 to 5, the cabin sign and no smoking
// Every switch of a row stands less than this many pixels below its top.
inline constexpr int depth = 8;

}  // namespace overhead::rows

#endif  // KSV80_GAUGES_OVERHEAD_OVERHEAD_ROWS_H

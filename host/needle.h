// Needle calibration: where a needle points for a value, from the element's
// nonlinearity table.
#ifndef KSV80_HOST_NEEDLE_H
#define KSV80_HOST_NEEDLE_H

#include <vector>

#include "frame/host_interface.h"

namespace host {

// The direction from `from` to `to` in picture or gauge pixels (y down), in
// degrees clockwise from straight up, 0 to 360.
double direction_degrees(double from_x, double from_y, double to_x, double to_y);

// Each table entry stands at the direction from the pivot to its point. A
// value between two entries takes the angle linearly between theirs, beyond
// the ends it stays at the end. The needle turns the table's way from each
// entry to the next: clockwise, unless the clockwise steps of the whole table
// add up to more than one turn, in which case the table runs anticlockwise.
class NeedleCalibration {
public:
    NeedleCalibration() = default;
    NeedleCalibration(PIXPOINT pivot, const NONLINEARITY* table, uint32_t entries);

    double angle_for(double value) const;
    bool clockwise() const { return clockwise_; }
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        double angle;
        double value;
        double step;  // signed turn to the next entry
    };
    std::vector<Entry> entries_;
    bool clockwise_ = true;
};

}  // namespace host

#endif  // KSV80_HOST_NEEDLE_H

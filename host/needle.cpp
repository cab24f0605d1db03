#include "host/needle.h"

#include <cmath>
#include <numbers>

namespace host {
namespace {

double wrap(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360.0;
    return d;
}
}  // namespace

double direction_degrees(double from_x, double from_y, double to_x, double to_y) {
    return wrap(std::atan2(to_x - from_x, -(to_y - from_y)) * 180.0 / std::numbers::pi);
}

NeedleCalibration::NeedleCalibration(PIXPOINT pivot, const NONLINEARITY* table, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        entries_.push_back({direction_degrees(pivot.x, pivot.y, table[i].point.x, table[i].point.y),
                            table[i].value, 0.0});
    double clockwise_total = 0;
    for (size_t i = 0; i + 1 < entries_.size(); ++i)
        clockwise_total += wrap(entries_[i + 1].angle - entries_[i].angle);
    clockwise_ = clockwise_total <= 360.0;
    for (size_t i = 0; i + 1 < entries_.size(); ++i) {
        double cw = wrap(entries_[i + 1].angle - entries_[i].angle);
        entries_[i].step = clockwise_ ? cw : -wrap(entries_[i].angle - entries_[i + 1].angle);
    }
}

double NeedleCalibration::angle_for(double value) const {
    // Without a calibration the value is the angle itself.
    if (entries_.empty()) return std::isfinite(value) ? wrap(value) : 0.0;
    const Entry& first = entries_.front();
    const Entry& last = entries_.back();
    if (std::isnan(value)) return first.angle;
    for (size_t i = 0; i + 1 < entries_.size(); ++i) {
        const Entry& a = entries_[i];
        const Entry& b = entries_[i + 1];
        bool between =
            (value >= a.value && value <= b.value) || (value <= a.value && value >= b.value);
        if (!between) continue;
        double t = a.value == b.value ? 0.0 : (value - a.value) / (b.value - a.value);
        return wrap(a.angle + t * a.step);
    }
    // Beyond the ends: above every entry the end with the higher value, below
    // every entry the end with the lower one (by sign, not by distance, which
    // ties for infinite and very large values).
    if (first.value == last.value) return first.angle;
    bool above = value > first.value;
    bool first_is_higher = first.value > last.value;
    return above == first_is_higher ? first.angle : last.angle;
}

}  // namespace host

// A gauge whose update routine leaves the x87 unit at 64-bit precision,
// whatever precision it was called with. The host must report it.
#include <cstdint>

#include "frame/gauge_frame.h"

static constinit ELEMENT_STATIC background =
    frame::static_element({.picture = 0x1000, .position = {0, 0}, .image_flags = 0x1});

static void FSAPI extended_update() {
    frame::standard_update();
    std::uint16_t control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control = static_cast<std::uint16_t>(control | 0x0300);
    __asm__ volatile("fldcw %0" : : "m"(control));
}

KSV80_GAUGE("fault_x87_precision", 90, background, nullptr, .update = extended_update)

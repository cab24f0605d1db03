// A gauge whose update routine writes to an address where nothing is mapped. The bench must
// report the crash and go on, with its own exit status.
#include "frame/gauge_frame.h"

static constinit ELEMENT_STATIC background =
    frame::static_element({.picture = 0x1000, .position = {0, 0}, .image_flags = 0x1});

static int* volatile nowhere = reinterpret_cast<int*>(0x10);

static void FSAPI crash_update() {
    frame::standard_update();
    *nowhere = 1;
}

KSV80_GAUGE("fault_crash_in_update", 90, background, nullptr, .update = crash_update)

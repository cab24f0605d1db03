// A gauge that names a bitmap its resources lack (0x2006: the brake's
// resources hold 0x1000, 0x2000 and 0x2003). The host must refuse it.
#include "frame/gauge_frame.h"

static constinit ELEMENT_ICON handle = frame::icon_element({.picture = 0x2000,
                                                            .position = {0, 0},
                                                            .token = 323,
                                                            .callback = nullptr,
                                                            .pictures = 3,
                                                            .image_flags = 0x3});

static ELEMENT_HEADER* const children[] = {&handle.header, nullptr};

static constinit ELEMENT_STATIC background = frame::static_element(
    {.picture = 0x1000, .position = {0, 0}, .image_flags = 0x1, .children = children});

KSV80_GAUGE("fault_missing_bitmap", 90, background, nullptr)

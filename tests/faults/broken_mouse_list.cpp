// A gauge whose mouse list breaks the grammar: its child area names both a
// key event and a handler. The host must refuse it at install.
#include "frame/gauge_frame.h"

static int32_t FSAPI brake_click(PIXPOINT*, FLAGS32) { return 0; }

static constinit ELEMENT_STATIC background =
    frame::static_element({.picture = 0x1000, .position = {0, 0}, .image_flags = 0x1});

static constinit MOUSERECT mouse[] = {
    frame::parent_area({0, 0, 0, 0}, 0xAB51),
    MOUSERECT{
        MOUSE_RECT_CHILD, {0, 0, 100, 40}, CURSOR_HAND, 0, MOUSE_LEFTSINGLE, 65752, brake_click, 0},
    frame::parent_end(),
    frame::list_end(),
};

KSV80_GAUGE("fault_broken_mouse_list", 90, background, mouse)

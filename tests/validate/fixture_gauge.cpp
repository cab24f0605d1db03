// A small gauge for the validator's tests, built once as it should be and
// once for each check with exactly the fault that check finds (BREAK_<CHECK>).
// It borrows the parking brake's pictures: background 0x1000, handle 0x2000
// and 0x2003.
#include <fenv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "frame/gauge_frame.h"

#if defined(BREAK_IMPORTS) && defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

extern "C" ELEMENT_STRING readout_element;

namespace {

volatile int never = 0;                                // the compiler cannot know that it stays 0
int* volatile nowhere = reinterpret_cast<int*>(0x10);  // nothing is mapped there

[[maybe_unused]] int crash() {
    *nowhere = 1;
    return 0;
}

double FSAPI readout(double value) {
#if defined(BREAK_TEXT_BUFFERS)
    // Four characters fit; the readout writes seven and its zero.
    memcpy(readout_element.text, "1234567", 8);
#else
    frame::write_text(readout_element, "%4.0f", value);
#endif
    return value;
}

int32_t FSAPI handle_click(PIXPOINT*, FLAGS32) {
    frame::panels()->trigger_key_event(65752, 0);
    return 0;
}

}  // namespace

extern "C" {
ELEMENT_STRING readout_element = frame::string_element({.position = {60, 10},
                                                        .box = {40, 20},
                                                        .token = 10,
                                                        .callback = readout,
                                                        .max_chars = 4,
                                                        .image_flags = 0x1});
}

static constinit ELEMENT_ICON handle = frame::icon_element({
#if defined(BREAK_BITMAPS)
    .picture = 0x2000, .position = {0, 0}, .token = 323, .callback = nullptr, .pictures = 3,
#else
    .picture = 0x2000, .position = {0, 0}, .token = 323, .callback = nullptr, .pictures = 2,
#endif
    .image_flags = 0x3
});

static ELEMENT_HEADER* const children[] = {&handle.header, &readout_element.header, nullptr};

static constinit ELEMENT_STATIC background = frame::static_element(
    {.picture = 0x1000, .position = {0, 0}, .image_flags = 0x1, .children = children});

static constinit MOUSERECT mouse[] = {
    frame::parent_area({0, 0, 0, 0}, 0xAB51),
#if defined(BREAK_MOUSE_GRAMMAR)
    // A child area with both a key event and a handler.
    MOUSERECT{
        MOUSE_RECT_CHILD, {0, 0, 50, 40}, CURSOR_HAND, 0, MOUSE_LEFTSINGLE, 65752, handle_click, 0},
#else
    frame::child_handler({0, 0, 50, 40}, CURSOR_HAND, MOUSE_LEFTSINGLE, handle_click),
#endif
    frame::child_event({50, 0, 50, 40}, CURSOR_HAND, MOUSE_LEFTSINGLE | MOUSE_LEFTDRAG, 65753),
    frame::parent_end(),
    frame::list_end(),
};

#if defined(BREAK_LOAD)
// Loading runs this, and it writes where nothing is mapped.
static int crash_at_load = crash();
#endif

#if defined(BREAK_AFTER_KILL)
extern "C" GAUGESLINKAGE Linkage;
static void FSAPI late_deinit() { frame::panels()->trigger_key_event(65752, 1); }
#endif

static void FSAPI fixture_install(void* resources) {
    frame::standard_install(resources);
#if defined(BREAK_INSTALL)
    crash();
#endif
#if defined(BREAK_AFTER_KILL)
    // The deinit routine, replaced: it still sends an event.
    Linkage.module_deinit = late_deinit;
#endif
}

static int updates = 0;

static void FSAPI fixture_update() {
    frame::standard_update();
    ++updates;
#if defined(BREAK_FRAMES)
    if (updates == 5) crash();
#endif
#if defined(BREAK_IMAGE_FLAGS)
    handle.header.image_flags ^= 0x1;
#endif
#if defined(BREAK_ELEMENT_TREE)
    handle.header.position.x = updates % 7;
#endif
#if defined(BREAK_MOUSE_LIST)
    mouse[1].cursor = CURSOR_UPARROW;
#endif
#if defined(BREAK_FP_CONTROL)
    fesetround(FE_UPWARD);
#endif
#if defined(BREAK_X87_PRECISION)
    // 64-bit precision, whatever the host gave.
    uint16_t control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control = static_cast<uint16_t>(control | 0x0300);
    __asm__ volatile("fldcw %0" : : "m"(control));
#endif
#if defined(BREAK_MEMORY)
    // 64 KB a frame, touched and never freed.
    static void* volatile leaked;
    leaked = malloc(65536);
    memset(leaked, 1, 65536);
#endif
#if defined(BREAK_HANDLES)
#if defined(_WIN32)
    fopen("NUL", "rb");
#else
    fopen("/dev/null", "rb");
#endif
#endif
#if defined(BREAK_TIME)
    if (updates == 3)
        while (never == 0) {
        }
#endif
#if defined(BREAK_IMPORTS) && defined(_WIN32)
    if (never) MessageBeep(0);
#endif
}

static void FSAPI fixture_kill() {
#if defined(BREAK_REGISTRATIONS)
    // The mouse areas stay registered.
    frame::panels()->element_list_kill(&background.header);
#else
    frame::standard_kill();
#endif
}

#if defined(BREAK_RECORDS)
// The gauge header of another version of the host.
#define KSV80_FIXTURE_VERSION 600
#endif

KSV80_GAUGE("validate_fixture", 90, background, mouse, .install = fixture_install,
            .update = fixture_update, .kill = fixture_kill)

#if defined(BREAK_RECORDS)
static int old_header = (gauge_header.gauge_header_version = KSV80_FIXTURE_VERSION, 0);
#endif

#if defined(BREAK_EXPORTS)
extern "C"
#if defined(_WIN32)
    __declspec(dllexport)
#else
__attribute__((visibility("default")))
#endif
        void validate_fixture_extra() {
}
#endif

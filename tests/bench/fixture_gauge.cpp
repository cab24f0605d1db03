/*
 * Builds a complete gauge out of static records and gives it to the host as an already loaded
 * module, with bitmaps made in memory. The background element holds the other elements as its
 * children, and the mouse list stands beside them; the gauge definition ties both to the update
 * routine. On each update the standard work runs first, then the left lamp is shown or hidden by a
 * token. The records are globals of the process and are shared by every load, so the loader puts
 * back the lamp flags before it hands the module over.
 */
#include "fixture_gauge.h"

#include <cstring>
#include <functional>
#include <map>

#include "frame/gauge_frame.h"
#include "tests/common/dib.h"

namespace {

// Declared ahead because the records below hold the addresses of the two callbacks, while their
// bodies in turn use those records.
double FSAPI readout_cb(double value);
int32_t FSAPI drag_click(PIXPOINT* point, FLAGS32 flags);
void FSAPI fixture_update();

// The two pictures are the bitmaps the loader adds as 0x2000 and 0x2003. The record is constinit
// but not const: it is ready before any code runs, and its flags change later.
constinit ELEMENT_ICON left_lamp = frame::icon_element({.picture = 0x2000,
                                                        .position = {2, 2},
                                                        .token = 323,
                                                        .callback = nullptr,
                                                        .pictures = 2,
                                                        .image_flags = image_flags::moving});
constinit ELEMENT_ICON right_lamp = frame::icon_element({.picture = 0x2000,
                                                         .position = {12, 2},
                                                         .token = 0,
                                                         .callback = nullptr,
                                                         .pictures = 2,
                                                         .image_flags = image_flags::moving});

// The points are in the background's coordinates, around the needle's position 10,5: 10,0 lies 5
// above it and 15,5 lies 5 to its right, which makes 0 point up and 90 point right. Moving the
// needle means moving these points too.
const NONLINEARITY needle_calibration[] = {
    {{10, 0}, 0.0, {0, 0}},
    {{15, 5}, 90.0, {0, 0}},
};
// The pivot 0,4 is the bottom pixel of the 1 by 5 bitmap and the tip 0,0 its top one, so both
// depend on the size the loader gives picture 0x3000.
constinit ELEMENT_NEEDLE needle =
    frame::needle_element({.picture = 0x3000,
                           .position = {10, 5},
                           .pivot = {0, 4},
                           .tip = {0, 0},
                           .token = 785,
                           .callback = nullptr,
                           .calibration = needle_calibration,
                           .calibration_entries = frame::count(needle_calibration),
                           .image_flags = image_flags::needle});

constinit ELEMENT_STRING readout = frame::string_element({.position = {0, 0},
                                                          .box = {20, 10},
                                                          .token = 100,
                                                          .callback = readout_cb,
                                                          .max_chars = 5,
                                                          .image_flags = image_flags::text});

// The list has no count; the null pointer ends it and must stay last.
ELEMENT_HEADER* const background_children[] = {&left_lamp.header, &right_lamp.header,
                                               &needle.header, &readout.header, nullptr};
constinit ELEMENT_STATIC background = frame::static_element({.picture = 0x1000,
                                                             .position = {0, 0},
                                                             .image_flags = image_flags::still,
                                                             .children = background_children});

// Groups nest: each parent_area needs its own parent_end, so the two in a row close the inner
// group and then the outer one. Rectangles are x, y, width, height: 5,0,5,5 begins where the first
// area ends, and 10,0,10,10 covers the right half of the 20 by 10 background.
constinit MOUSERECT fixture_mouse[] = {
    frame::parent_area({0, 0, 0, 0}, 7),
    frame::child_event({0, 0, 5, 5}, CURSOR_HAND, MOUSE_LEFTSINGLE, 65752),
    frame::child_event({5, 0, 5, 5}, CURSOR_UPARROW, MOUSE_LEFTSINGLE | MOUSE_REPEAT, 65600),
    frame::child_handler({10, 0, 10, 10}, CURSOR_RIGHTARROW, MOUSE_LEFTDRAG, drag_click),
    frame::parent_area({0, 5, 5, 5}, 9),
    frame::parent_end(),
    frame::parent_end(),
    frame::list_end(),
};

MODULE_VAR lamp_switch = frame::token(500);

double FSAPI readout_cb(double value) {
    if (value == 999.0) std::memset(readout.text, '8', readout.text_size + 2);  // a faulty module
    else frame::write_text(readout, "%5.1f", value);
    return value;
}

// Packs the point into one number for the event: 12,3 is sent as 1203. The two parts stay
// separable as long as y is from 0 to 99.
int32_t FSAPI drag_click(PIXPOINT* point, FLAGS32) {
    frame::panels()->trigger_key_event(70000, static_cast<uint32_t>(point->x * 100 + point->y));
    return 0;
}

void FSAPI fixture_update() {
    frame::standard_update();
    frame::set_shown(left_lamp.header, frame::read_token(lamp_switch) == 0.0);
}

}  // namespace

KSV80_GAUGE("fixture", 20, background, fixture_mouse, .update = fixture_update)

extern "C" GAUGESLINKAGE Linkage;
extern "C" IMPORTTABLE ImportTable;

namespace fixture {

// The loader refuses any name but its own with a LineError and ignores its last argument. Each
// call makes new resources, which pass to the module and with it to the host; the linkage and
// import tables stay here and are only pointed to.
bench::Runner::ModuleLoader loader() {
    return [](host::Host& h, const std::string& name, int) {
        if (name != "fixture") throw bench::LineError("unknown module " + name);
        auto resources = std::make_unique<host::ResourceFile>();
        auto add = [&](uint32_t id, std::vector<uint8_t> dib) {
            resources->add(
                host::ResourceEntry{host::ResourceType::bitmap(), id, 1033, std::move(dib)});
        };
        // The numbers must match the picture fields of the elements above.
        add(0x1000, testdib::solid(20, 10, 0x808080));
        add(0x2000, testdib::solid(2, 2, 0x20C040));
        add(0x2003, testdib::solid(2, 2, 0xE02010));
        add(0x3000, testdib::solid(1, 5, 0xF0F0F0));
        // A fresh load: the records start as the module's data has them.
        left_lamp.header.image_flags = image_flags::moving;
        h.load(std::make_unique<host::LoadedModule>("fixture", &Linkage, &ImportTable,
                                                    std::move(resources)));
    };
}

}  // namespace fixture

// The gauge module frame: the host interface (frame/host_interface.h), the
// standard header routines, the record builders and the two exported
// records. This is the one header a gauge module includes.
#ifndef KSV80_FRAME_GAUGE_FRAME_H
#define KSV80_FRAME_GAUGE_FRAME_H

#include "host_interface.h"

extern "C" {

// Defined by the KSV80_GAUGE declaration of each module.
extern GAUGEHDR gauge_header;
extern MOUSERECT* const gauge_mouse_list;

}  // extern "C"

namespace frame {

// ---- The standard header routines: a replacement routine calls its standard
// counterpart first, then does its own work.
void FSAPI standard_query();
void FSAPI standard_install(void* resource_handle);
void FSAPI standard_initialize();
void FSAPI standard_update();
void FSAPI standard_generate(uint32_t phase);
void FSAPI standard_draw();
void FSAPI standard_kill();

// The host's services, valid from the host's first call into the module.
PANELS* panels();

// ---- The failure lists: every list of the system holds one pair, failure
// key 20 with action 3 for icons and strings or 2 for needles, then the end
// pair. A module defines the lists its elements use among its own tables,
// e.g. {frame::lamp_failure, frame::failure_list_end}: where a list stands
// in the module's data decides the layout of the built file.
inline constexpr FAILURE_RECORD lamp_failure = {20, 3};    // icons and strings
inline constexpr FAILURE_RECORD needle_failure = {20, 2};  // needles
inline constexpr FAILURE_RECORD failure_list_end = {0, 0};

// ---- Small shared helpers.
inline void show(ELEMENT_HEADER& e) { e.image_flags &= ~IMAGE_HIDDEN; }
inline void hide(ELEMENT_HEADER& e) { e.image_flags |= IMAGE_HIDDEN; }
inline void set_shown(ELEMENT_HEADER& e, bool shown) { shown ? show(e) : hide(e); }

// Reads a token through lookup_var and returns its value.
double read_token(MODULE_VAR& var);

// VALUE as a double holds it. The x87 unit keeps a result in its wider
// registers (64 bits of significand, unless its precision control says
// less) until it is stored: a result compared with an exact limit goes
// through here, so that every target compares the same double.
inline double stored(double value) {
    volatile double held = value;
    return held;
}

// A double to a 32-bit integer, truncated towards zero, with defined results:
// NaN gives 0, values beyond the range give the nearest end.
int32_t to_int32(double value);

// Writes a readout into a string element's text buffer, never past its end.
void write_text(ELEMENT_STRING& element, const char* format, double value);

// ---- Record builders. Every record is constant-initialised from these, with
// designated initialisers that name the fields of the gauge's tables.

constexpr MODULE_VAR token(uint32_t id) { return MODULE_VAR{id, nullptr, 0, 0.0, 0.0}; }

struct StaticSpec {
    RESOURCE_ID picture;
    PIXPOINT position;
    FLAGS32 image_flags;
    ELEMENT_HEADER* const* children = nullptr;
    const FAILURE_RECORD* failures = nullptr;
};

struct NeedleSpec {
    RESOURCE_ID picture;
    PIXPOINT position;  // pivot on the gauge
    PIXPOINT pivot;     // pivot in the picture
    PIXPOINT tip;       // tip in the picture
    uint32_t token;
    MODULE_VAR_CB callback;
    const NONLINEARITY* calibration;
    uint32_t calibration_entries;
    FLAGS32 image_flags;
    ELEMENT_HEADER* const* children = nullptr;
    const FAILURE_RECORD* failures = nullptr;
};

struct StringSpec {
    PIXPOINT position;
    PIXSIZE box;
    uint32_t token;
    STRING_CB callback;
    uint32_t max_chars;
    FLAGS32 image_flags;
    ELEMENT_HEADER* const* children = nullptr;
    const FAILURE_RECORD* failures = nullptr;
};

struct SliderSpec {
    RESOURCE_ID picture;
    PIXPOINT position;
    uint32_t token_x;
    SLIDER_CB callback_x;
    double scale_x;
    uint32_t token_y;
    SLIDER_CB callback_y;
    double scale_y;
    FLAGS32 image_flags;
    ELEMENT_HEADER* const* children = nullptr;
    const FAILURE_RECORD* failures = nullptr;
};

struct IconSpec {
    RESOURCE_ID picture;
    PIXPOINT position;
    uint32_t token;
    MODULE_VAR_CB callback;
    uint32_t pictures;
    FLAGS32 image_flags;
    ELEMENT_HEADER* const* children = nullptr;
    const FAILURE_RECORD* failures = nullptr;
};

constexpr ELEMENT_HEADER element_header(uint32_t type, RESOURCE_ID picture, PIXPOINT position,
                                        PIXPOINT pivot, FLAGS32 image_flags,
                                        ELEMENT_HEADER* const* children,
                                        const FAILURE_RECORD* failures) {
    return ELEMENT_HEADER{type,    picture,  position, {0, 0},      pivot, &gauge_header,
                          nullptr, children, failures, image_flags, 0,     0};
}

constexpr ELEMENT_STATIC static_element(const StaticSpec& s) {
    return ELEMENT_STATIC{element_header(ELEMENT_TYPE_STATIC, s.picture, s.position, {0, 0},
                                         s.image_flags, s.children, s.failures),
                          nullptr};
}

constexpr ELEMENT_NEEDLE needle_element(const NeedleSpec& s) {
    return ELEMENT_NEEDLE{element_header(ELEMENT_TYPE_NEEDLE, s.picture, s.position, s.pivot,
                                         s.image_flags, s.children, s.failures),
                          token(s.token),
                          s.callback,
                          s.tip,
                          s.calibration,
                          s.calibration_entries,
                          6,  // max turn
                          nullptr,
                          0.0};
}

// The settings every readout of the system shares: red on black, "Quartz".
constexpr uint32_t READOUT_TEXT_COLOR = 0x0000FF;
constexpr uint32_t READOUT_BACKGROUND_COLOR = 0x000000;
constexpr uint32_t READOUT_HIGHLIGHT_COLOR = 0x5C5C5C;
constexpr uint32_t READOUT_FONT_WEIGHT = 400;
constexpr uint32_t READOUT_CHAR_SET = 1;
constexpr uint32_t READOUT_DRAW_FLAGS = 0x25;  // single line, centred both ways

constexpr ELEMENT_STRING string_element(const StringSpec& s) {
    return ELEMENT_STRING{element_header(ELEMENT_TYPE_STRING, 0xFFFFFFFFu, s.position, {0, 0},
                                         s.image_flags, s.children, s.failures),
                          {token(s.token), token(0), token(0)},
                          s.callback,
                          s.box,
                          READOUT_TEXT_COLOR,
                          READOUT_BACKGROUND_COLOR,
                          READOUT_HIGHLIGHT_COLOR,
                          {'Q', 'u', 'a', 'r', 't', 'z'},
                          READOUT_FONT_WEIGHT,
                          READOUT_CHAR_SET,
                          READOUT_DRAW_FLAGS,
                          s.max_chars,
                          nullptr,
                          0,
                          0.0};
}

constexpr ELEMENT_SLIDER slider_element(const SliderSpec& s) {
    return ELEMENT_SLIDER{element_header(ELEMENT_TYPE_SLIDER, s.picture, s.position, {0, 0},
                                         s.image_flags, s.children, s.failures),
                          {token(s.token_x), s.callback_x, s.scale_x},
                          {token(s.token_y), s.callback_y, s.scale_y},
                          nullptr,
                          0.0,
                          0.0};
}

constexpr ELEMENT_ICON icon_element(const IconSpec& s) {
    return ELEMENT_ICON{element_header(ELEMENT_TYPE_ICON, s.picture, s.position, {0, 0},
                                       s.image_flags, s.children, s.failures),
                        token(s.token),
                        s.callback,
                        0,  // switch type
                        s.pictures,
                        nullptr,
                        0.0};
}

// A lamp: a one-picture icon with no token or callback, lit by clearing and put
// out by setting its hidden bit in an update routine.
constexpr ELEMENT_ICON lamp_element(RESOURCE_ID picture, PIXPOINT position,
                                    ELEMENT_HEADER* const* children,
                                    const FAILURE_RECORD* failures) {
    return icon_element({.picture = picture,
                         .position = position,
                         .token = 0,
                         .callback = nullptr,
                         .pictures = 1,
                         .image_flags = image_flags::lamp,
                         .children = children,
                         .failures = failures});
}

// ---- Mouse area records.
constexpr MOUSERECT parent_area(MOUSEBOX box, uint32_t help_id) {
    return MOUSERECT{MOUSE_RECT_PARENT, box, CURSOR_NONE, help_id, 0, 0, nullptr, 0};
}
constexpr MOUSERECT child_event(MOUSEBOX box, int32_t cursor, FLAGS32 mouse_flags,
                                uint32_t event_id) {
    return MOUSERECT{MOUSE_RECT_CHILD, box, cursor, 0, mouse_flags, event_id, nullptr, 0};
}
constexpr MOUSERECT child_handler(MOUSEBOX box, int32_t cursor, FLAGS32 mouse_flags,
                                  MOUSE_FUNCTION handler) {
    return MOUSERECT{MOUSE_RECT_CHILD, box, cursor, 0, mouse_flags, 0, handler, 0};
}
constexpr MOUSERECT parent_end() {
    return MOUSERECT{MOUSE_RECT_END_PARENT, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, nullptr, 0};
}
constexpr MOUSERECT list_end() {
    return MOUSERECT{MOUSE_RECT_EOL, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, nullptr, 0};
}

// The routines of a gauge: the standard ones unless the gauge replaces them.
struct Routines {
    QUERY_ROUTINE query = standard_query;
    INSTALL_ROUTINE install = standard_install;
    INITIALIZE_ROUTINE initialize = standard_initialize;
    UPDATE_ROUTINE update = standard_update;
    GENERATE_ROUTINE generate = standard_generate;
    DRAW_ROUTINE draw = standard_draw;
    KILL_ROUTINE kill = standard_kill;
};

constexpr GAUGEHDR make_gauge_header(const char* name, uint32_t width_mm,
                                     ELEMENT_HEADER* const* elements, const Routines& r) {
    return GAUGEHDR{gauge_header_version_number,
                    name,
                    elements,
                    r.query,
                    r.install,
                    r.initialize,
                    r.update,
                    r.generate,
                    r.draw,
                    r.kill,
                    0,
                    width_mm,
                    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
}

// The number of entries of a calibration table.
template <typename T, size_t N>
constexpr uint32_t count(const T (&)[N]) {
    return static_cast<uint32_t>(N);
}

}  // namespace frame

// Declares the module's gauge: its name, default width, background element
// (a static element), mouse area list (or nullptr) and, after them, the
// routines it replaces, as designated initialisers of frame::Routines
// (`.update = panel_glow_update`). The export records come with the frame.
#define KSV80_GAUGE(NAME, WIDTH_MM, BACKGROUND, MOUSE_LIST, ...)                           \
    static ELEMENT_HEADER* const gauge_root_elements[2] = {&(BACKGROUND).header, nullptr}; \
    extern "C" {                                                                           \
    MOUSERECT* const gauge_mouse_list = (MOUSE_LIST);                                      \
    constinit GAUGEHDR gauge_header = frame::make_gauge_header(                            \
        NAME, WIDTH_MM, gauge_root_elements, frame::Routines{__VA_ARGS__});                \
    }

#endif  // KSV80_FRAME_GAUGE_FRAME_H

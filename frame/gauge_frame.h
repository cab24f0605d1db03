// The gauge module frame: the host's panel records, its service table, the
// standard header routines and the two exported records.
//
// This is the one header a gauge module includes. Every record here is laid
// out as the host reads it: 32-bit words on the 32-bit target (pointers are
// native width elsewhere, so the word counts are checked on 32-bit builds).
// "host" in a field comment means the host writes that field; the module
// leaves it 0.
#ifndef KSV80_GAUGE_FRAME_H
#define KSV80_GAUGE_FRAME_H

#include <stddef.h>
#include <stdint.h>

// Every routine the host calls, and every service it offers, uses this
// calling convention.
#if defined(_WIN32) && defined(__i386__)
#define FSAPI __attribute__((stdcall))
#else
#define FSAPI
#endif

#define KSV80_FRAME_32BIT (UINTPTR_MAX == 0xFFFFFFFFu)

extern "C" {

typedef uint32_t FLAGS32;
typedef uint32_t RESOURCE_ID;

// The host's records are packed to 32-bit words on the 32-bit target; other
// builds keep natural alignment.
#if KSV80_FRAME_32BIT
#pragma pack(push, 4)
#endif

struct PIXPOINT {
    int32_t x;
    int32_t y;
};
typedef PIXPOINT PIXSIZE;

struct MOUSEBOX {
    int32_t x, y, width, height;
};

// A token variable. The module sets the token number; lookup_var (or the host,
// before an element callback) fills the value.
struct MODULE_VAR {
    uint32_t id;        // token number, 0 = none
    void* var_ptr;      /* host */
    uint32_t var_type;  /* host */
    double var_value;   /* host */
    double var_old;     /* host */
};

// A picture as the host loaded it from the module's bitmap resources.
struct IMAGE {
    PIXSIZE size;      /* host: picture width and height in pixels */
    void* host_image;  /* host */
};

struct GAUGEHDR;
struct ELEMENT_HEADER;
struct MOUSERECT;

typedef void(FSAPI* MODULE_ROUTINE)(void);
typedef void(FSAPI* QUERY_ROUTINE)(void);
typedef void(FSAPI* INSTALL_ROUTINE)(void* resource_handle);
typedef void(FSAPI* INITIALIZE_ROUTINE)(void);
typedef void(FSAPI* UPDATE_ROUTINE)(void);
typedef void(FSAPI* GENERATE_ROUTINE)(uint32_t phase);
typedef void(FSAPI* DRAW_ROUTINE)(void);
typedef void(FSAPI* KILL_ROUTINE)(void);

// Needle and icon callbacks get the element's source token variable (value
// filled by the host) and return the needle value or the picture index.
typedef double(FSAPI* MODULE_VAR_CB)(MODULE_VAR* source);
// String callbacks get the source value, write their element's text buffer
// and return a value.
typedef double(FSAPI* STRING_CB)(double value);
// Slider callbacks, like needle callbacks, get the axis's token variable.
typedef double(FSAPI* SLIDER_CB)(MODULE_VAR* source);
// Mouse handlers get the point relative to their area's box; they return 0.
typedef int32_t(FSAPI* MOUSE_FUNCTION)(PIXPOINT* relative_point, FLAGS32 mouse_flags);

// Failure key and action pairs, ended by a pair of zeros.
struct FAILURE_RECORD {
    uint32_t key;
    uint32_t action;
};

// One entry of a needle's calibration: the needle points at `point` (gauge
// pixels) when its value is `value`.
struct NONLINEARITY {
    PIXPOINT point;
    double value;
    uint32_t reserved[2];
};

enum ELEMENT_KIND : uint32_t {
    ELEMENT_TYPE_STATIC = 0,
    ELEMENT_TYPE_NEEDLE = 1,
    ELEMENT_TYPE_STRING = 2,
    ELEMENT_TYPE_SLIDER = 3,
    ELEMENT_TYPE_ICON = 4,
};

// The hidden bit of an element's image flags: set, the host does not draw
// that element (its children are drawn all the same).
constexpr FLAGS32 IMAGE_HIDDEN = 0x40000000u;

// The fields every element kind starts with.
struct ELEMENT_HEADER {
    uint32_t element_type;           // ELEMENT_KIND
    RESOURCE_ID resource_id;         // first picture, 0xFFFFFFFF for strings
    PIXPOINT position;               // top-left corner; a needle's pivot on the gauge
    PIXPOINT previous_position;      /* host */
    PIXPOINT pivot;                  // a needle's pivot within its own picture
    GAUGEHDR* gauge_header;          // the module's gauge header
    void* host_element;              /* host: the host's state of this element */
    ELEMENT_HEADER* const* children; // null-terminated, or null
    const FAILURE_RECORD* failures;  // or null
    FLAGS32 image_flags;             // only the hidden bit changes at run time
    FLAGS32 special_flags;           // 0
    uint32_t reserved;               // 0
};

struct ELEMENT_STATIC {
    ELEMENT_HEADER header;
    IMAGE* picture;  /* host: attached by element_list_install */
};

struct ELEMENT_NEEDLE {
    ELEMENT_HEADER header;
    MODULE_VAR source;
    MODULE_VAR_CB callback;          // or null: the token's value is the needle value
    PIXPOINT needle_tip;             // far end of the needle within its picture
    const NONLINEARITY* nonlinearity;
    uint32_t nonlinearity_entries;
    uint32_t max_turn;               // 6 on every needle
    IMAGE* picture;  /* host */
    double value;    /* host: the value shown since the last update */
};

struct ELEMENT_STRING {
    ELEMENT_HEADER header;
    MODULE_VAR source[3];            // only the first is used
    STRING_CB callback;
    PIXSIZE box;                     // text box in pixels
    uint32_t text_color;             // 0x00BBGGRR
    uint32_t background_color;
    uint32_t highlight_color;
    char font_face[32];
    uint32_t font_weight;
    uint32_t char_set;
    uint32_t draw_text_flags;
    uint32_t max_chars;              // the buffer holds max_chars + 1 bytes
    char* text;            /* host: the text buffer, from install to kill */
    uint32_t text_size;    /* host: its size in bytes */
    double value;          /* host */
};

struct SLIDER_AXIS {
    MODULE_VAR source;
    SLIDER_CB callback;              // or null
    double scale;                    // pixels per unit of value
};

struct ELEMENT_SLIDER {
    ELEMENT_HEADER header;
    SLIDER_AXIS x;
    SLIDER_AXIS y;
    IMAGE* picture;  /* host */
    double value_x;  /* host */
    double value_y;  /* host */
};

struct ELEMENT_ICON {
    ELEMENT_HEADER header;
    MODULE_VAR source;
    MODULE_VAR_CB callback;          // or null: the token's value is the index
    uint32_t switch_type;            // 0 on every icon
    uint32_t picture_count;          // 1 to 4: ids base, base + 3, ...
    IMAGE* picture;  /* host: the picture drawn since the last update */
    double value;    /* host */
};

enum MOUSE_RECT_TYPE : uint32_t {
    MOUSE_RECT_EOL = 0,
    MOUSE_RECT_PARENT = 1,
    MOUSE_RECT_CHILD = 2,
    MOUSE_RECT_END_PARENT = 3,
};

constexpr FLAGS32 MOUSE_LEFTSINGLE = 0x20000000u;
constexpr FLAGS32 MOUSE_REPEAT = 0x00200000u;
constexpr FLAGS32 MOUSE_LEFTDRAG = 0x00800000u;

constexpr int32_t CURSOR_NONE = -1;
constexpr int32_t CURSOR_UPARROW = 1;
constexpr int32_t CURSOR_DOWNARROW = 2;
constexpr int32_t CURSOR_LEFTARROW = 3;
constexpr int32_t CURSOR_RIGHTARROW = 4;
constexpr int32_t CURSOR_HAND = 5;

// One record of a mouse area list (parent, child, parent end, list end).
struct MOUSERECT {
    uint32_t rect_type;     // MOUSE_RECT_TYPE
    MOUSEBOX box;           // parents: gauge pixels; children: relative to the parent
    int32_t cursor;
    uint32_t help_id;       // parents only
    FLAGS32 mouse_flags;    // children only
    uint32_t event_id;      // a child's key event, or 0
    MOUSE_FUNCTION handler; // a child's handler, or null
    uint32_t reserved;
};

// The host's services, in the host's order: each one's name, parameters and
// arguments. This list is the one place the services are named: the service
// table below, the host's entry points and its call log derive from it. No
// module uses a result.
#define KSV80_PANEL_SERVICES(X)                                                          \
    X(element_list_query, (ELEMENT_HEADER * root), (root))                               \
    X(element_list_install, (ELEMENT_HEADER * root, void* resource_handle),              \
      (root, resource_handle))                                                           \
    X(element_list_initialize, (ELEMENT_HEADER * root), (root))                          \
    X(element_list_update, (ELEMENT_HEADER * root), (root))                              \
    X(element_list_generate, (ELEMENT_HEADER * root, uint32_t phase), (root, phase))     \
    X(element_list_plot, (ELEMENT_HEADER * root), (root))                                \
    X(element_list_kill, (ELEMENT_HEADER * root), (root))                                \
    X(mouse_list_install, (MOUSERECT * list, GAUGEHDR * gauge, PIXPOINT * size),         \
      (list, gauge, size))                                                               \
    X(mouse_list_register, (MOUSERECT * list, GAUGEHDR * gauge), (list, gauge))          \
    X(mouse_list_unregister, (MOUSERECT * list, GAUGEHDR * gauge), (list, gauge))        \
    X(trigger_key_event, (uint32_t event_id, uint32_t value), (event_id, value))         \
    X(lookup_var, (MODULE_VAR * var), (var))

struct PANELS {
#define KSV80_PANEL_SERVICE_FIELD(NAME, PARAMETERS, ARGUMENTS) void(FSAPI * NAME) PARAMETERS;
    KSV80_PANEL_SERVICES(KSV80_PANEL_SERVICE_FIELD)
#undef KSV80_PANEL_SERVICE_FIELD
};

// The gauge header.
struct GAUGEHDR {
    uint32_t gauge_header_version;   // 610
    const char* gauge_name;
    ELEMENT_HEADER* const* elements_list;  // the background element, then null
    QUERY_ROUTINE query_routine;
    INSTALL_ROUTINE install_routine;
    INITIALIZE_ROUTINE initialize_routine;
    UPDATE_ROUTINE update_routine;
    GENERATE_ROUTINE generate_routine;
    DRAW_ROUTINE draw_routine;
    KILL_ROUTINE kill_routine;
    uint32_t reserved1;
    uint32_t size_x_mm;              // default width on the panel
    uint32_t reserved2[10];
};

// The module's exported description of itself.
struct GAUGESLINKAGE {
    uint32_t module_id;              // 0x13
    MODULE_ROUTINE module_init;
    MODULE_ROUTINE module_deinit;
    uint32_t reserved[3];
    GAUGEHDR* gauge_list[2];         // the module's one gauge, then null
};

// The module's import table: the host stores its service table pointer here
// before it calls anything else of the module.
struct IMPORTTABLE {
    uint32_t panels_id;              // 0x0F
    PANELS* panels;                  /* host */
    uint32_t end[2];
};

#if KSV80_FRAME_32BIT
#pragma pack(pop)
#endif

#if KSV80_FRAME_32BIT
static_assert(sizeof(PIXPOINT) == 2 * 4);
static_assert(sizeof(MODULE_VAR) == 7 * 4);
static_assert(sizeof(NONLINEARITY) == 6 * 4);
static_assert(sizeof(FAILURE_RECORD) == 2 * 4);
static_assert(sizeof(ELEMENT_HEADER) == 15 * 4);
static_assert(sizeof(MOUSERECT) == 11 * 4);
static_assert(sizeof(GAUGEHDR) == 22 * 4);
static_assert(sizeof(GAUGESLINKAGE) == 8 * 4);
static_assert(sizeof(IMPORTTABLE) == 4 * 4);
static_assert(sizeof(PANELS) == 12 * 4);
static_assert(offsetof(GAUGEHDR, size_x_mm) == 11 * 4);
static_assert(offsetof(ELEMENT_HEADER, image_flags) == 12 * 4);
static_assert(offsetof(MODULE_VAR, var_value) == 3 * 4);
#endif

// Defined by the KSV80_GAUGE declaration of each module.
extern GAUGEHDR gauge_header;
extern MOUSERECT* const gauge_mouse_list;

}  // extern "C"

// The image flag words the elements of this system carry at load, each
// named for the elements that carry it. Our host draws an element by its
// kind and acts only on the hidden bit (IMAGE_HIDDEN); the other bits are
// handed to the host as they stand.
namespace image_flags {
inline constexpr FLAGS32 still = 0x1;           // backgrounds and other still pictures
inline constexpr FLAGS32 face = 0x4001;         // still pictures over the background: dial faces, scales
inline constexpr FLAGS32 needle = 0x4083;       // every needle
inline constexpr FLAGS32 text = 0x6;            // every string; the annunciator's lamp test overlay
inline constexpr FLAGS32 moving = 0x3;          // sliders and switch icons; the PLD and gear backgrounds
inline constexpr FLAGS32 moving_face = 0x4003;  // the stabilizer trim pointer, the overhead's system diagram
inline constexpr FLAGS32 lamp = 0x7;            // lamps and lit buttons, the slat symbol
}  // namespace image_flags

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
    return ELEMENT_HEADER{type,     picture,  position,    {0, 0}, pivot, &gauge_header,
                          nullptr,  children, failures,    image_flags, 0, 0};
}

constexpr ELEMENT_STATIC static_element(const StaticSpec& s) {
    return ELEMENT_STATIC{
        element_header(ELEMENT_TYPE_STATIC, s.picture, s.position, {0, 0}, s.image_flags,
                       s.children, s.failures),
        nullptr};
}

constexpr ELEMENT_NEEDLE needle_element(const NeedleSpec& s) {
    return ELEMENT_NEEDLE{
        element_header(ELEMENT_TYPE_NEEDLE, s.picture, s.position, s.pivot, s.image_flags,
                       s.children, s.failures),
        token(s.token), s.callback, s.tip, s.calibration, s.calibration_entries,
        6,  // max turn
        nullptr, 0.0};
}

// The settings every readout of the system shares: red on black, "Quartz".
constexpr uint32_t READOUT_TEXT_COLOR = 0x0000FF;
constexpr uint32_t READOUT_BACKGROUND_COLOR = 0x000000;
constexpr uint32_t READOUT_HIGHLIGHT_COLOR = 0x5C5C5C;
constexpr uint32_t READOUT_FONT_WEIGHT = 400;
constexpr uint32_t READOUT_CHAR_SET = 1;
constexpr uint32_t READOUT_DRAW_FLAGS = 0x25;  // single line, centred both ways

constexpr ELEMENT_STRING string_element(const StringSpec& s) {
    return ELEMENT_STRING{
        element_header(ELEMENT_TYPE_STRING, 0xFFFFFFFFu, s.position, {0, 0}, s.image_flags,
                       s.children, s.failures),
        {token(s.token), token(0), token(0)},
        s.callback, s.box,
        READOUT_TEXT_COLOR, READOUT_BACKGROUND_COLOR, READOUT_HIGHLIGHT_COLOR,
        {'Q', 'u', 'a', 'r', 't', 'z'},
        READOUT_FONT_WEIGHT, READOUT_CHAR_SET, READOUT_DRAW_FLAGS, s.max_chars,
        nullptr, 0, 0.0};
}

constexpr ELEMENT_SLIDER slider_element(const SliderSpec& s) {
    return ELEMENT_SLIDER{
        element_header(ELEMENT_TYPE_SLIDER, s.picture, s.position, {0, 0}, s.image_flags,
                       s.children, s.failures),
        {token(s.token_x), s.callback_x, s.scale_x},
        {token(s.token_y), s.callback_y, s.scale_y},
        nullptr, 0.0, 0.0};
}

constexpr ELEMENT_ICON icon_element(const IconSpec& s) {
    return ELEMENT_ICON{
        element_header(ELEMENT_TYPE_ICON, s.picture, s.position, {0, 0}, s.image_flags,
                       s.children, s.failures),
        token(s.token), s.callback,
        0,  // switch type
        s.pictures, nullptr, 0.0};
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
    return GAUGEHDR{610,       name,        elements,     r.query, r.install, r.initialize,
                    r.update,  r.generate,  r.draw,       r.kill,  0,         width_mm,
                    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
}

// The number of entries of a calibration table.
template <typename T, size_t N>
constexpr uint32_t count(const T (&)[N]) { return static_cast<uint32_t>(N); }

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

#endif  // KSV80_GAUGE_FRAME_H

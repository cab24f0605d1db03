// The host interface: the records through which a gauge module and the
// panel host describe a gauge to each other, the host's service table, and
// the constants that fill them. The host includes this header; a module
// includes frame/gauge_frame.h, which adds the module frame to it.
//
// Every record here is laid out as the host reads it: 32-bit words on the
// 32-bit target (pointers are native width elsewhere, so the word counts are
// checked on 32-bit builds). "host" in a field comment means the host writes
// that field; the module leaves it 0.
#ifndef KSV80_FRAME_HOST_INTERFACE_H
#define KSV80_FRAME_HOST_INTERFACE_H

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

// The records are laid out by hand: one field a line, its comment aligned.
// clang-format off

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
    uint32_t picture_count;          // 1 to 4: ids base, base + icon_picture_step, ...
    IMAGE* picture;  /* host: the picture drawn since the last update */
    double value;    /* host */
};

// An icon's state I shows the picture of id base + I * icon_picture_step.
inline constexpr uint32_t icon_picture_step = 3;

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

// The numbers by which the host knows its records.
constexpr uint32_t gauge_header_version_number = 610;  // GAUGEHDR::gauge_header_version
constexpr uint32_t linkage_module_id = 0x13;           // GAUGESLINKAGE::module_id
constexpr uint32_t import_table_panels_id = 0x0F;      // IMPORTTABLE::panels_id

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

// clang-format on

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

}  // extern "C"

// The image flag words the elements of this system carry at load, each
// named for the elements that carry it. Our host draws an element by its
// kind and acts only on the hidden bit (IMAGE_HIDDEN); the other bits are
// handed to the host as they stand.
namespace image_flags {
inline constexpr FLAGS32 still = 0x1;           // backgrounds, other still pictures
inline constexpr FLAGS32 face = 0x4001;         // dial faces and scales over a background
inline constexpr FLAGS32 needle = 0x4083;       // every needle
inline constexpr FLAGS32 text = 0x6;            // every string; the lamp test overlay
inline constexpr FLAGS32 moving = 0x3;          // sliders, switch icons; PLD, gear backgrounds
inline constexpr FLAGS32 moving_face = 0x4003;  // the stab trim pointer, the system diagram
inline constexpr FLAGS32 lamp = 0x7;            // lamps, lit buttons, the slat symbol
}  // namespace image_flags

#endif  // KSV80_FRAME_HOST_INTERFACE_H

// One gauge in the host, from load to kill: its module, the element tree
// with what the host keeps of each element, the mouse areas, the picture as
// drawn, the module's calls and its sound data; and what the host found
// wrong with a module (faults).
#ifndef KSV80_HOST_GAUGE_H
#define KSV80_HOST_GAUGE_H

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/raster.h"
#include "frame/host_interface.h"
#include "host/call_log.h"
#include "host/module.h"
#include "host/needle.h"
#include "host/resources.h"

namespace host {

// The host draws with the base layer's raster and reads its files with the
// base layer's calls: their names are the host's vocabulary too.
using base::blit;
using base::blit_box;
using base::blit_rotated;
using base::Box;
using base::box_of;
using base::draw_segment_text;
using base::fill_rect;
using base::from_colorref;
using base::Image;
using base::intersection;
using base::overlap;
using base::rgba;
using base::rotated_box;
using base::segment_text_box;
using base::TurnablePicture;
using base::union_of;

// What the host found wrong with a module, by kind: the kind says which of
// its rules the module broke, the text names the module, the record and the
// problem.
enum class FaultKind {
    bitmap,            // a picture missing from the resources, or one that does not decode
    mouse_list,        // a malformed mouse area list
    text_buffer,       // a write past a text buffer, or a text with no end
    element_records,   // an element record the host cannot take
    call_order,        // a service called out of order (before install, after kill)
    service_argument,  // a service called with an argument it cannot take
    fp_control,        // a call that left the x87 precision control other than it was given
};
struct Fault {
    FaultKind kind;
    std::string text;
};

// The element kinds by the names scenarios and messages write them.
struct ElementKindName {
    uint32_t kind;  // ELEMENT_KIND
    const char* name;
};
inline constexpr ElementKindName element_kinds[] = {
    {ELEMENT_TYPE_STATIC, "static"}, {ELEMENT_TYPE_NEEDLE, "needle"},
    {ELEMENT_TYPE_STRING, "string"}, {ELEMENT_TYPE_SLIDER, "slider"},
    {ELEMENT_TYPE_ICON, "icon"},
};
// "static", "needle", ...; "unknown" for a kind not in the table.
const char* kind_name(uint32_t kind);

// What an element looked like when last plotted: everything its pixels
// depend on. A plot redraws an element only when this (or a string's text)
// has changed.
struct ElementLook {
    bool shown = false;                // drawn at all (not hidden, on the gauge)
    const Picture* picture = nullptr;  // the picture drawn (not for strings)
    int x = 0, y = 0;  // the picture's corner, the string's box, the needle's position
    int pivot_x = 0, pivot_y = 0, tip_x = 0, tip_y = 0;  // needles: the picture's pivot and tip
    double angle = 0.0;                                  // needles: degrees clockwise from up
    int width = 0, height = 0;                           // strings: the box
    uint32_t text_colour = 0, background_colour = 0;     // strings
    bool operator==(const ElementLook&) const = default;
};

// What the host keeps of an element from install to kill.
struct ElementState {
    ELEMENT_HEADER* element = nullptr;
    int depth = 0;                              // in the tree, the background is 0
    uint32_t first_token = 0;                   // the first non-zero source token, 0 for none
    std::vector<const Picture*> pictures;       // by state (icons), else one
    double value = 0.0;                         // the value at the last update
    bool updated = false;                       // an update has computed value
    int picture_index = 0;                      // icons: the state shown
    double angle = 0.0;                         // needles: degrees clockwise from up
    NeedleCalibration calibration;              // needles: from the element's table
    double x = 0.0, y = 0.0;                    // where the picture's top-left is drawn
    std::string text;                           // strings: the text at the last update
    std::vector<char> text_buffer;              // strings: buffer + guard
    IMAGE image{};                              // the picture record attached to the element
    const TurnablePicture* turnable = nullptr;  // needles: the picture, ready to turn
    ElementLook look;                           // as last plotted
    std::string drawn_text;                     // strings: the text as last plotted
    Box drawn_box;                              // the pixels it covered when last plotted
    bool in_base = false;                       // static and unchanged: in the base layer

    // The id of the picture shown: the element's, for an icon its state's.
    uint32_t picture_id() const {
        uint32_t id = element->resource_id;
        if (element->element_type != ELEMENT_TYPE_ICON) return id;
        return id + icon_picture_step * static_cast<uint32_t>(picture_index);
    }
};

// A mouse area as the host bound it: boxes in gauge pixels.
struct MouseArea {
    int index = 0;  // record number in the list
    bool parent = false;
    int x = 0, y = 0, width = 0, height = 0;
    int32_t cursor = -1;
    uint32_t help_id = 0;
    FLAGS32 flags = 0;
    uint32_t event_id = 0;
    MOUSE_FUNCTION handler = nullptr;
    int parent_area = -1;       // index into the areas of the enclosing parent, -1 for the outer
    bool covers_gauge = false;  // a parent with zero width and height
    bool contains(int px, int py) const {
        return px >= x && px < int64_t{x} + width && py >= y && py < int64_t{y} + height;
    }
};

class Host;

// One gauge of the panel: its module, and everything the host keeps of it
// from install to kill (element tree, pictures, text buffers, mouse areas,
// framebuffer, the module's calls and its sound data). Tokens, key events,
// the sound library and faults belong to the Host, shared by every gauge.
class Gauge {
public:
    Gauge(Host& host, std::unique_ptr<LoadedModule> module, std::string label);
    ~Gauge();
    Gauge(const Gauge&) = delete;
    Gauge& operator=(const Gauge&) = delete;

    // The name scenarios and layouts address the gauge by: the gauge name of
    // its header, "NAME@2" for a second copy. The label names it in faults:
    // the module's name, with "@N" for a copy.
    const std::string& name() const { return name_; }
    const std::string& label() const { return label_; }
    bool loaded() const { return module_ != nullptr; }
    LoadedModule& module();
    const LoadedModule& module() const;
    GAUGEHDR& header();

    // ---- The header routines, each called with this gauge as the caller.
    void query();
    void install();
    void initialize();
    void update();
    void generate(uint32_t phase);
    void draw();
    void kill();
    // Calls the deinit routine and unloads the module. What the module did
    // up to then (its calls) can still be checked.
    void unload();

    // ---- Elements, in walk order (background first, then each element
    // followed by the subtrees of its children). Empty until install.
    const std::vector<ElementState>& elements() const { return elements_; }
    const ElementState* element_state(const ELEMENT_HEADER* e) const;
    bool installed(const ELEMENT_HEADER* root) const {
        return !elements_.empty() && elements_.front().element == root;
    }

    // ---- Mouse. Clicks act only while the areas are registered.
    const std::vector<MouseArea>& mouse_areas() const { return areas_; }
    bool mouse_registered() const { return mouse_registered_; }
    void click(int x, int y);
    void hold(int x, int y, int ticks);
    void drag(const std::vector<std::pair<int, int>>& points);
    uint32_t tooltip(int x, int y) const;
    int32_t cursor(int x, int y) const;
    // The left button live, as a pilot works it: press() is the press of a
    // hold (the area acts once) and the first point of a drag; each tick()
    // while held is a further tick of the hold (only an area with the repeat
    // bit acts again); move() while held is the drag's next point, handed to
    // the drag area the press began in. release() ends both. So press, N - 1
    // ticks and release do what hold N does, and press, moves and release what
    // drag does with the press point first.
    void press(int x, int y);
    void tick();
    void move(int x, int y);
    void release();
    bool pressed() const { return held_ >= 0 || dragged_ >= 0; }

    // The picture of the gauge as drawn by the last draw (black is
    // transparent), sized by the background picture; drawn() after a plot.
    const Image& framebuffer() const { return framebuffer_; }
    bool drawn() const { return drawn_; }
    // A plot redraws only what changed since the last one: the boxes that
    // the elements whose look changed covered before and cover now, each box
    // drawn afresh from every element reaching into it. The first plot after
    // install draws everything.
    //
    // Whether the last draw routine (or a plot made outside one) redrew any
    // pixel, the box holding every pixel it redrew (empty if none), and the
    // boxes it redrew one by one: at most max_dirty_boxes (where its plots
    // redrew more, the one box holding them), every pixel redrawn in one.
    bool pixels_changed() const { return pixels_changed_; }
    Box dirty_box() const { return dirty_box_; }
    const std::vector<Box>& dirty_boxes() const { return dirty_boxes_; }
    static constexpr size_t max_dirty_boxes = 32;
    // How many draws have redrawn pixels since the gauge was added: a reader
    // that keeps the number it last saw knows whether anything changed since.
    uint64_t pixels_version() const { return pixels_version_; }
    // The gauge drawn afresh from every element as last plotted, nothing
    // kept: the framebuffer is always exactly this.
    Image redrawn() const;

    // ---- The module's calls into the host since the log was last cleared:
    // the first call_log_capacity of them in order, and how many of each
    // service (all of them). The log is bounded: a reader clears it.
    static constexpr size_t call_log_capacity = 4096;
    const std::vector<ServiceCall>& calls() const { return calls_; }
    // The calls made since the log was cleared that it has not kept.
    uint64_t calls_dropped() const { return calls_dropped_; }
    void clear_calls();
    int call_count(const std::string& service) const;  // 0 for a name that is no service
    int call_count(Service service) const { return call_counts_[static_cast<size_t>(service)]; }

    // The data of a "SOUND" resource of this module, kept until it goes.
    const std::vector<uint8_t>* sound_resource(uint32_t id);

    // ---- The services, as the host routes them to this gauge.
#define KSV80_GAUGE_SERVICE(NAME, PARAMETERS, ARGUMENTS) void NAME PARAMETERS;
    KSV80_PANEL_SERVICES(KSV80_GAUGE_SERVICE)
#undef KSV80_GAUGE_SERVICE

private:
    friend class Host;
    template <typename Body>
    void call(const char* what, Body&& body);
    // The module's init routine (Host::add calls it once).
    void init_module();
    void fault(FaultKind kind, const std::string& message);
    void log_call(Service service, std::initializer_list<int64_t> args);
    void install_element(ELEMENT_HEADER* e, int depth, const ResourceSet& resources);
    const Picture* load_picture(const ResourceSet& resources, RESOURCE_ID id, const char* record);
    void update_element(ElementState& s);
    const TurnablePicture* turnable(const Picture* picture);
    ElementLook look_of(const ElementState& s) const;
    Box box_of_look(const ElementState& s) const;
    void draw_look(Image& image, const ElementState& s, const Box& clip) const;
    void mark_dirty(Box box);
    void check_text_guard(ElementState& s);
    void act(const MouseArea& area, int x, int y);
    const MouseArea* child_at(int x, int y, FLAGS32 action) const;
    // The live button's area by its place in areas_, if still registered.
    const MouseArea* live_area(int place, const MouseArea& as_pressed) const;
    std::string element_name(const ELEMENT_HEADER* e) const;
    void forget_tree();

    Host& host_;
    std::unique_ptr<LoadedModule> module_;
    GAUGEHDR* header_ = nullptr;
    std::string name_, label_;
    std::vector<ServiceCall> calls_;
    std::array<int, service_count> call_counts_{};
    uint64_t calls_dropped_ = 0;
    std::vector<ElementState> elements_;
    std::map<const ELEMENT_HEADER*, size_t> element_index_;
    std::vector<std::unique_ptr<Picture>> pictures_;
    std::vector<MouseArea> areas_;
    bool mouse_list_rejected_ = false;  // the last mouse_list_install found it malformed
    bool mouse_registered_ = false;
    // The live button: the places in areas_ of the held and the dragged area
    // (-1 for none), what they were at the press, and the point held.
    int held_ = -1, dragged_ = -1;
    MouseArea held_area_, dragged_area_;
    int held_x_ = 0, held_y_ = 0;
    int gauge_width_ = 0, gauge_height_ = 0;
    Image framebuffer_;
    bool drawn_ = false;
    std::vector<std::pair<const Picture*, std::unique_ptr<TurnablePicture>>> turnables_;
    // The boxes the plot under way redraws (kept apart where joining them
    // would redraw more), at most max_dirty_boxes.
    std::vector<Box> dirty_;
    // The base layer: the static elements (those in_base: each leaves it
    // when it first changes) drawn once in walk order, from which a redrawn
    // box starts; drawn anew when one of them leaves.
    Image base_;
    bool base_valid_ = false;
    void draw_base();
    bool base_holds(const Box& box) const;
    bool drawing_ = false;  // in the draw routine
    bool pixels_changed_ = false;
    Box dirty_box_;
    std::vector<Box> dirty_boxes_;
    uint64_t pixels_version_ = 0;
    std::map<uint32_t, std::vector<uint8_t>> sounds_;
};

// The guard bytes after each text buffer.
constexpr size_t text_guard_size = 16;
constexpr char text_guard_byte = '\x5A';

}  // namespace host

#endif  // KSV80_HOST_GAUGE_H

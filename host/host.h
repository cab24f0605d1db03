// Our panel host: the stand-in for the simulator's panel system. It loads the
// gauge modules of a panel, serves their calls through the service table,
// keeps the tokens, logs what the modules do, draws the element trees and runs
// the mouse areas.
#ifndef KSV80_HOST_HOST_H
#define KSV80_HOST_HOST_H

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "../frame/host_interface.h"
#include "needle.h"
#include "raster.h"
#include "resources.h"
#include "sound.h"

namespace host {

// A module file loaded into this process: a fresh instance on every load.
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

class LoadedModule {
public:
    // Loads the module file (native shared object, or .gau under Windows) with
    // its resources. Throws std::runtime_error with a clear message on failure.
    explicit LoadedModule(const std::string& path);
    // A fresh copy of the module file (and, natively, of its resources) in a
    // temporary folder of its own, loaded from there: the platform maps a file
    // once, so a panel's second gauge of one module is loaded this way. The
    // folder goes once the copy is loaded (natively) or with the module
    // (under Windows, where a mapped file cannot be deleted).
    // The process that makes its first copy first removes the copy folders
    // that processes now gone left in the temporary folder (after a crash or
    // a kill), and at its end whatever is left of its own.
    static std::unique_ptr<LoadedModule> copy_of(const std::string& path);
    // Removes the copy folders under FOLDER ("ksv80-module-PID-N") of
    // processes that are gone and, with OWN, those of this process; returns
    // how many went. Folders of processes that run are kept.
    static int remove_copy_folders(const std::string& folder, bool own);
    // Records of this process (test fixtures), with their resources.
    LoadedModule(std::string name, GAUGESLINKAGE* linkage, IMPORTTABLE* import_table,
                 std::unique_ptr<ResourceSet> resources);
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    const std::string& path() const { return path_; }
    std::string name() const;  // file name without folder and extension
    GAUGESLINKAGE* linkage() const { return linkage_; }
    IMPORTTABLE* import_table() const { return import_table_; }
    // The gauge the host drives: the first of the gauge list unless another
    // is selected (a module may list several; the list ends with null).
    GAUGEHDR* gauge() const { return gauge_at(gauge_index_); }
    // Entry INDEX of the gauge list (null at its end). The list and the
    // header an entry points to are the file's: each is checked to lie within
    // the image before it is read, and std::runtime_error says which is not.
    GAUGEHDR* gauge_at(size_t index) const;
    // The length of the gauge list; std::runtime_error when it does not end
    // within max_gauges entries or an entry points outside the image.
    size_t gauge_count() const;
    static constexpr size_t max_gauges = 16;
    // Whether SIZE bytes at P lie within one section (segment) of the
    // module's image as mapped. Records of this process (test fixtures) have
    // no image: every pointer is taken as theirs.
    bool in_image(const void* p, size_t size) const;
    // The address the image is mapped at (0 for records of this process).
    uintptr_t image_base() const { return image_base_; }
    void select_gauge(size_t index) { gauge_index_ = index; }
    size_t gauge_index() const { return gauge_index_; }
    // The handle passed to the install routine.
    void* resource_handle() const { return resource_handle_; }
    const ResourceSet& resources() const { return *resources_; }

private:
    void release();

    std::string path_;
    std::string copy_folder_;  // the temporary folder of a copy, or ""
    void* library_ = nullptr;
    GAUGESLINKAGE* linkage_ = nullptr;
    IMPORTTABLE* import_table_ = nullptr;
    void* resource_handle_ = nullptr;
    std::unique_ptr<ResourceSet> resources_;
    size_t gauge_index_ = 0;
    uintptr_t image_base_ = 0;
    std::vector<std::pair<uintptr_t, uintptr_t>> image_;  // [start, end) of each section
};

// A native module file checked as the loader does before it maps it: an ELF
// shared object of this machine whose every part lies within the file.
// Throws std::runtime_error naming the file and what is wrong.
void check_native_module(const std::string& path);

// Finds a module file: NAME in each folder in turn (BUILD 2 looks in a
// subfolder lamps-only/), with the platform's module extension, or as it
// stands when it has an extension of its own (KSV80_TAT.so, sas.dll).
std::optional<std::string> find_module(const std::vector<std::string>& folders,
                                       const std::string& name, int build);
// The same for a name a user gave, which may also be the path of the file
// (one with a folder separator: ./KSV80_TAT.so, /path/KSV80_TAT.gau).
std::optional<std::string> find_module_file(const std::vector<std::string>& folders,
                                            const std::string& name_or_path, int build);
const char* module_extension();  // ".so" natively, ".gau" under Windows
// The folder of the running executable, or "." if it cannot be told. The
// build puts programs in bin/ and the modules in gauges/ beside it.
std::string executable_folder();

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

// The services' names, in the service table's order.
std::span<const char* const> service_names();

// The services, in the service table's order.
enum class Service : uint8_t {
#define KSV80_SERVICE_ENUMERATOR(NAME, PARAMETERS, ARGUMENTS) NAME,
    KSV80_PANEL_SERVICES(KSV80_SERVICE_ENUMERATOR)
#undef KSV80_SERVICE_ENUMERATOR
};
namespace detail {
// The number of arguments in a written argument list "(a, b)".
constexpr size_t argument_count(const char* list) {
    size_t commas = 0;
    bool any = false;
    for (const char* c = list; *c; ++c) {
        commas += *c == ',';
        any = any || (*c != '(' && *c != ')' && *c != ' ');
    }
    return any ? commas + 1 : 0;
}
constexpr size_t argument_counts[] = {
#define KSV80_SERVICE_ARGUMENTS(NAME, PARAMETERS, ARGUMENTS) argument_count(#ARGUMENTS),
    KSV80_PANEL_SERVICES(KSV80_SERVICE_ARGUMENTS)
#undef KSV80_SERVICE_ARGUMENTS
};
constexpr size_t most_arguments() {
    size_t most = 0;
    for (size_t n : argument_counts) most = n > most ? n : most;
    return most;
}
}  // namespace detail
inline constexpr size_t service_count = std::size(detail::argument_counts);
inline constexpr size_t most_service_arguments = detail::most_arguments();
// "lookup_var", ...
const char* service_name(Service service);
// The service of that name, if there is one.
std::optional<Service> find_service(std::string_view name);

// One call of the module into the host: a fixed record, so that logging a
// call never allocates.
struct ServiceCall {
    Service service;
    uint8_t argument_count = 0;
    std::array<int64_t, most_service_arguments> args{};  // pointers as integers
    const char* name() const { return service_name(service); }
    std::span<const int64_t> arguments() const { return {args.data(), argument_count}; }
};
// A pointer argument as the call log keeps it.
inline int64_t logged_address(const void* p) {
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(p));
}

struct KeyEvent {
    uint32_t id;
    int32_t value;  // the 32-bit value, signed
    bool operator==(const KeyEvent&) const = default;
};

// The key events sent, as a ring: the last capacity since it was cleared,
// oldest first. Sending one never allocates; a log nobody clears stays its
// size.
class EventLog {
public:
    static constexpr size_t capacity = 4096;
    EventLog() : ring_(capacity) {}
    void push(const KeyEvent& event) {
        ring_[static_cast<size_t>(sent_ % capacity)] = event;
        ++sent_;
    }
    void clear() { cleared_at_ = sent_; }
    // Every event sent since the log was made (a reader that keeps this
    // number asks for what came after it with since()).
    uint64_t sent() const { return sent_; }
    // The events kept that were sent after the first SENT ones, oldest first.
    std::vector<KeyEvent> since(uint64_t sent) const;
    // Those sent since the last clear() that are still kept, oldest first.
    std::vector<KeyEvent> recent() const { return since(cleared_at_); }
    // How many sent since the last clear() are no longer kept.
    uint64_t dropped() const;

private:
    std::vector<KeyEvent> ring_;
    uint64_t sent_ = 0, cleared_at_ = 0;
};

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
    // pixel, and the box holding every pixel it redrew (empty if none).
    bool pixels_changed() const { return pixels_changed_; }
    Box dirty_box() const { return dirty_box_; }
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
    static constexpr size_t max_dirty_boxes = 32;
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
    uint64_t pixels_version_ = 0;
    std::map<uint32_t, std::vector<uint8_t>> sounds_;
};

// The panel system: every gauge of a panel in one process, with one token
// store, one key event stream and one sound library. Each service call a
// module makes is routed to the gauge it belongs to: by the element tree's
// root or the gauge header it names, else to the gauge whose routine, element
// callback or mouse handler is running. A Host with one gauge is the
// single-gauge bench: load() makes it, and the calls without a gauge argument
// address the selected gauge.
//
// One Host is active at a time (the service table has no context argument).
class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    static Host& current();  // the active host (fails loudly if none)
    const PANELS* services() const;

    // ---- The panel. add() loads a gauge beside the others: reads Linkage,
    // calls the init routine and stores the service table in ImportTable;
    // nothing else is called. NAME is how the gauge is addressed (default:
    // its header's gauge name). clear() lets every gauge go without any of its
    // routines being called, and clears tokens and logs.
    Gauge& add(std::unique_ptr<LoadedModule> module, std::string name = "", std::string label = "");
    void clear();
    const std::vector<std::unique_ptr<Gauge>>& gauges() const { return gauges_; }
    Gauge* find(const std::string& name) const;
    void select(Gauge& gauge) { selected_ = &gauge; }
    Gauge& selected();
    // The gauge whose routine, callback or handler is running, or null.
    Gauge* caller() const { return caller_; }

    // ---- A panel of one gauge. load() lets the gauges loaded before go
    // without calling their routines, clears tokens and logs, then adds the
    // module and selects it.
    void load(const std::string& path);
    void load(std::unique_ptr<LoadedModule> module);
    void unload();  // the selected gauge: its deinit routine, then unloads
    bool loaded() const { return selected_ != nullptr && selected_->loaded(); }
    LoadedModule& module() { return selected().module(); }
    GAUGEHDR& gauge() { return selected().header(); }

    void query() { selected().query(); }
    void install() { selected().install(); }
    void initialize() { selected().initialize(); }
    void update() { selected().update(); }
    void generate(uint32_t phase) { selected().generate(phase); }
    void draw() { selected().draw(); }
    void kill() { selected().kill(); }

    // ---- Tokens. A token never set reads 0.0.
    void set_token(uint32_t id, double value);
    double token(uint32_t id) const;
    void clear_tokens();

    // ---- Key events of every gauge, in the order sent (also those the host
    // sends by itself for child areas), since the log was last cleared: the
    // last EventLog::capacity of them (events_dropped() tells how many more
    // were sent). The listener, if set, hears each one as it is sent (the
    // simulator executes them).
    std::vector<KeyEvent> events() const { return events_.recent(); }
    uint64_t events_dropped() const { return events_.dropped(); }
    void clear_events() { events_.clear(); }
    void send_event(KeyEvent event);
    void set_event_listener(std::function<void(const KeyEvent&)> listener) {
        event_listener_ = std::move(listener);
    }

    // ---- The selected gauge's calls (empty if none).
    const std::vector<ServiceCall>& calls() const;
    uint64_t calls_dropped() const { return selected_ ? selected_->calls_dropped() : 0; }
    void clear_calls();
    int call_count(const std::string& service) const;
    // The sound library's calls and forced results (the FSSound stand-in):
    // one library for the whole panel.
    SoundLibrary& sound() { return sound_; }

    // ---- Faults: what the host found wrong with a module (a malformed mouse
    // list, a missing bitmap, a write past a text buffer). Each names the
    // module, the record and the problem.
    const std::vector<Fault>& faults() const { return faults_; }
    void clear_faults() { faults_.clear(); }
    // Of the calling (else the selected) gauge.
    void fault(FaultKind kind, const std::string& message);
    void fault(const Gauge* gauge, FaultKind kind, const std::string& message);

    // ---- The selected gauge's elements, mouse areas and picture.
    const std::vector<ElementState>& elements() const;
    const ElementState* element_state(const ELEMENT_HEADER* e) const;
    const std::vector<MouseArea>& mouse_areas() const;
    bool mouse_registered() const { return selected_ && selected_->mouse_registered(); }
    // With no module loaded, the mouse does nothing.
    void click(int x, int y) {
        if (loaded()) selected_->click(x, y);
    }
    void hold(int x, int y, int ticks) {
        if (loaded()) selected_->hold(x, y, ticks);
    }
    void drag(const std::vector<std::pair<int, int>>& points) {
        if (loaded()) selected_->drag(points);
    }
    uint32_t tooltip(int x, int y) const { return selected_ ? selected_->tooltip(x, y) : 0; }
    int32_t cursor(int x, int y) const { return selected_ ? selected_->cursor(x, y) : -1; }
    const Image& framebuffer() const;

    // ---- Service entry points (called through the service table), each
    // routed to its gauge.
#define KSV80_HOST_SERVICE(NAME, PARAMETERS, ARGUMENTS) void NAME PARAMETERS;
    KSV80_PANEL_SERVICES(KSV80_HOST_SERVICE)
#undef KSV80_HOST_SERVICE

    // While alive, GAUGE is the caller (routines, callbacks, handlers).
    class Calling {
    public:
        Calling(Host& host, Gauge* gauge) : host_(host), before_(host.caller_) {
            host.caller_ = gauge;
        }
        ~Calling() { host_.caller_ = before_; }
        Calling(const Calling&) = delete;
        Calling& operator=(const Calling&) = delete;

    private:
        Host& host_;
        Gauge* before_;
    };

private:
    // The gauge a service call belongs to: the one whose tree has ROOT, else
    // whose header is HEADER, else the caller, else the selected gauge.
    Gauge* route(const ELEMENT_HEADER* root, const GAUGEHDR* header);
    Gauge& routed(const ELEMENT_HEADER* root, const GAUGEHDR* header, const char* service);

    std::vector<std::unique_ptr<Gauge>> gauges_;
    Gauge* selected_ = nullptr;
    Gauge* caller_ = nullptr;
    std::map<uint32_t, double> tokens_;
    EventLog events_;
    std::function<void(const KeyEvent&)> event_listener_;
    std::vector<Fault> faults_;
    SoundLibrary sound_;
};

// The guard bytes after each text buffer.
constexpr size_t text_guard_size = 16;
constexpr char text_guard_byte = '\x5A';

}  // namespace host

#endif  // KSV80_HOST_HOST_H

// Our panel host: the stand-in for the simulator's panel system that loads a
// gauge module, serves its calls through the service table, keeps the tokens,
// logs what the module does, draws the element tree and runs the mouse areas.
//
// One Host is active at a time (the service table has no context argument).
#ifndef KSV80_HOST_H
#define KSV80_HOST_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../frame/host_interface.h"
#include "needle.h"
#include "raster.h"
#include "resources.h"
#include "sound.h"

namespace host {

// A module file loaded into this process: a fresh instance on every load.
class LoadedModule {
public:
    // Loads the module file (native shared object, or .gau under Windows) with
    // its resources. Throws std::runtime_error with a clear message on failure.
    explicit LoadedModule(const std::string& path);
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
    GAUGEHDR* gauge() const { return linkage_->gauge_list[0]; }
    // The handle passed to the install routine.
    void* resource_handle() const { return resource_handle_; }
    const ResourceSet& resources() const { return *resources_; }

private:
    void release();

    std::string path_;
    void* library_ = nullptr;
    GAUGESLINKAGE* linkage_ = nullptr;
    IMPORTTABLE* import_table_ = nullptr;
    void* resource_handle_ = nullptr;
    std::unique_ptr<ResourceSet> resources_;
};

// Finds a module file: NAME in each folder in turn (BUILD 2 looks in a
// subfolder lamps-only/), with the platform's module extension.
std::optional<std::string> find_module(const std::vector<std::string>& folders,
                                       const std::string& name, int build);
const char* module_extension();  // ".so" natively, ".gau" under Windows

// The name of an element kind as scenarios and messages write it: "static",
// "needle", "string", "slider", "icon".
const char* kind_name(uint32_t kind);

// One call of the module into the host.
struct ServiceCall {
    std::string service;  // as named in the service table: "lookup_var", ...
    std::vector<int64_t> args;  // pointers as integers
};

struct KeyEvent {
    uint32_t id;
    int32_t value;  // the 32-bit value, signed
    bool operator==(const KeyEvent&) const = default;
};

// What the host keeps of an element from install to kill.
struct ElementState {
    ELEMENT_HEADER* element = nullptr;
    int depth = 0;                     // in the tree, the background is 0
    uint32_t first_token = 0;          // the first non-zero source token, 0 for none
    std::vector<const Picture*> pictures;  // by state (icons), else one
    double value = 0.0;                // the value at the last update
    bool updated = false;              // an update has computed value
    int picture_index = 0;             // icons: the state shown
    double angle = 0.0;                // needles: degrees clockwise from up
    NeedleCalibration calibration;     // needles: from the element's table
    double x = 0.0, y = 0.0;           // where the picture's top-left is drawn
    std::string text;                  // strings: the text at the last update
    std::vector<char> text_buffer;     // strings: buffer + guard
    IMAGE image{};                     // the picture record attached to the element
};

// A mouse area as the host bound it: boxes in gauge pixels.
struct MouseArea {
    int index = 0;        // record number in the list
    bool parent = false;
    int x = 0, y = 0, width = 0, height = 0;
    int32_t cursor = -1;
    uint32_t help_id = 0;
    FLAGS32 flags = 0;
    uint32_t event_id = 0;
    MOUSE_FUNCTION handler = nullptr;
    int parent_area = -1;  // index into the areas of the enclosing parent, -1 for the outer
    bool covers_gauge = false;  // a parent with zero width and height
    bool contains(int px, int py) const {
        return px >= x && px < int64_t{x} + width && py >= y && py < int64_t{y} + height;
    }
};

class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    static Host& current();  // the active host (fails loudly if none)
    const PANELS* services() const;

    // ---- Module lifecycle. load() unloads any module loaded before without
    // calling its routines, clears tokens and logs, loads the file, calls the
    // init routine and stores the service table in ImportTable.
    void load(const std::string& path);
    void load(std::unique_ptr<LoadedModule> module);
    void unload();  // calls the deinit routine, then unloads
    bool loaded() const { return module_ != nullptr; }
    LoadedModule& module();
    GAUGEHDR& gauge();

    void query();
    void install();
    void initialize();
    void update();
    void generate(uint32_t phase);
    void draw();
    void kill();

    // ---- Tokens. A token never set reads 0.0.
    void set_token(uint32_t id, double value);
    double token(uint32_t id) const;
    void clear_tokens();

    // ---- Logs.
    const std::vector<KeyEvent>& events() const { return events_; }
    void clear_events() { events_.clear(); }
    const std::vector<ServiceCall>& calls() const { return calls_; }
    void clear_calls() { calls_.clear(); }
    int call_count(const std::string& service) const;
    // The sound library's calls and forced results (the FSSound stand-in).
    SoundLibrary& sound() { return sound_; }

    // ---- Faults: what the host found wrong with the module (a malformed mouse
    // list, a missing bitmap, a write past a text buffer). Each names the
    // module, the record and the problem.
    const std::vector<std::string>& faults() const { return faults_; }
    void clear_faults() { faults_.clear(); }
    void fault(const std::string& message);

    // ---- Elements, in walk order (background first, then each element
    // followed by the subtrees of its children). Empty until install.
    const std::vector<ElementState>& elements() const { return elements_; }
    const ElementState* element_state(const ELEMENT_HEADER* e) const;

    // ---- Mouse. Clicks act only while the areas are registered.
    const std::vector<MouseArea>& mouse_areas() const { return areas_; }
    bool mouse_registered() const { return mouse_registered_; }
    void click(int x, int y);
    void hold(int x, int y, int ticks);
    void drag(const std::vector<std::pair<int, int>>& points);
    uint32_t tooltip(int x, int y) const;
    int32_t cursor(int x, int y) const;

    // ---- The picture of the gauge as drawn by the last draw (black is
    // transparent). Sized by the background picture.
    const Image& framebuffer() const { return framebuffer_; }

    // ---- Service entry points (called through the service table).
    void element_list_query(ELEMENT_HEADER* root);
    void element_list_install(ELEMENT_HEADER* root, void* resource_handle);
    void element_list_initialize(ELEMENT_HEADER* root);
    void element_list_update(ELEMENT_HEADER* root);
    void element_list_generate(ELEMENT_HEADER* root, uint32_t phase);
    void element_list_plot(ELEMENT_HEADER* root);
    void element_list_kill(ELEMENT_HEADER* root);
    void mouse_list_install(MOUSERECT* list, GAUGEHDR* gauge, PIXPOINT* size);
    void mouse_list_register(MOUSERECT* list, GAUGEHDR* gauge);
    void mouse_list_unregister(MOUSERECT* list, GAUGEHDR* gauge);
    void trigger_key_event(uint32_t id, uint32_t value);
    void lookup_var(MODULE_VAR* var);

private:
    void forget_module();
    void log_call(const char* service, std::vector<int64_t> args);
    void install_element(ELEMENT_HEADER* e, int depth, const ResourceSet& resources);
    const Picture* load_picture(const ResourceSet& resources, RESOURCE_ID id,
                                const char* record);
    void update_element(ElementState& s);
    void check_text_guard(ElementState& s);
    void act(const MouseArea& area, int x, int y);
    const MouseArea* child_at(int x, int y, FLAGS32 action) const;
    std::string element_name(const ELEMENT_HEADER* e) const;

    std::unique_ptr<LoadedModule> module_;
    std::map<uint32_t, double> tokens_;
    std::vector<KeyEvent> events_;
    std::vector<ServiceCall> calls_;
    std::vector<std::string> faults_;
    SoundLibrary sound_;
    std::vector<ElementState> elements_;
    std::map<const ELEMENT_HEADER*, size_t> element_index_;
    std::vector<std::unique_ptr<Picture>> pictures_;
    std::vector<MouseArea> areas_;
    bool mouse_registered_ = false;
    int gauge_width_ = 0, gauge_height_ = 0;
    Image framebuffer_;
};

// The guard bytes after each text buffer.
constexpr size_t kTextGuardSize = 16;
constexpr char kTextGuardByte = '\x5A';

}  // namespace host

#endif  // KSV80_HOST_H

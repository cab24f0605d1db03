// A gauge's life: its routines, each called with the gauge as the caller and
// guarded against a crash, its call log, its sound data, and the services
// that serve it beside its elements (elements.cpp) and mouse (mouse.cpp).
#include "host/gauge.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "host/guard.h"
#include "host/host.h"

namespace host {

Gauge::Gauge(Host& host, std::unique_ptr<LoadedModule> module, std::string label)
    : host_(host), module_(std::move(module)), label_(std::move(label)) {
    // The module must not be null. The header pointer is kept beside it and is reset when the
    // module is unloaded.
    header_ = module_->gauge();
    if (label_.empty()) label_ = module_->name();
    // Neither list goes past this size, and clearing keeps the space, so plots do not allocate for
    // them. The same holds for the call log below.
    dirty_.reserve(max_dirty_boxes);
    dirty_boxes_.reserve(max_dirty_boxes);
    calls_.reserve(call_log_capacity);
}

Gauge::~Gauge() = default;

LoadedModule& Gauge::module() {
    if (!module_) throw std::logic_error("no module is loaded");
    return *module_;
}

const LoadedModule& Gauge::module() const {
    if (!module_) throw std::logic_error("no module is loaded");
    return *module_;
}

GAUGEHDR& Gauge::header() {
    // Called for its check: after unload it throws, so the null header_ is not dereferenced.
    module();
    return *header_;
}

// Each routine runs with this gauge as the caller, guarded against a crash.
template <typename Body>
void Gauge::call(const char* what, Body&& body) {
    // A named local, so that the gauge stays the caller until the guarded body has finished.
    Host::Calling calling(host_, this);
    guarded(what, std::move(body));
}

void Gauge::query() {
    call("the query routine", [&] { header().query_routine(); });
}
void Gauge::install() {
    // The module has to hand this same handle back to element_list_install, which refuses any
    // other.
    void* handle = module().resource_handle();
    call("the install routine", [&] { header().install_routine(handle); });
}
void Gauge::initialize() {
    call("the initialize routine", [&] { header().initialize_routine(); });
}
void Gauge::update() {
    call("the update routine", [&] { header().update_routine(); });
}
void Gauge::generate(uint32_t phase) {
    call("the generate routine", [&] { header().generate_routine(phase); });
}
void Gauge::draw() {
    // What the draw's plots redraw is counted once, as one change.
    struct Drawing {
        Gauge& g;
        explicit Drawing(Gauge& gauge) : g(gauge) {
            g.drawing_ = true;
            g.pixels_changed_ = false;
            g.dirty_box_ = Box{};
            g.dirty_boxes_.clear();
        }
        // Also runs if an exception leaves the routine, so drawing_ cannot stay set. A draw with
        // three plots that redraw pixels raises the version by one.
        ~Drawing() {
            g.drawing_ = false;
            if (g.pixels_changed_) ++g.pixels_version_;
        }
    } drawing(*this);
    call("the draw routine", [&] { header().draw_routine(); });
}
void Gauge::kill() {
    call("the kill routine", [&] { header().kill_routine(); });
}

void Gauge::init_module() {
    call("the init routine", [&] { module_->linkage()->module_init(); });
}

void Gauge::unload() {
    // A second unload does nothing.
    if (!module_) return;
    // The deinit routine needs the module still loaded, so it runs first. The host's state goes
    // next, then the module, and the header pointer with it. The call log is left as it is.
    call("the deinit routine", [&] { module_->linkage()->module_deinit(); });
    forget_tree();
    module_.reset();
    header_ = nullptr;
}

// What the host kept of the element tree and the mouse list; the records are
// not touched (the module may be gone).
void Gauge::forget_tree() {
    elements_.clear();
    element_index_.clear();
    pictures_.clear();
    areas_.clear();
    mouse_registered_ = false;
    framebuffer_ = Image{};
    drawn_ = false;
    // Keyed by the addresses of pictures_, so these must go whenever the pictures do.
    turnables_.clear();
    base_ = Image{};
    base_valid_ = false;
    sounds_.clear();
}

int Gauge::call_count(const std::string& service) const {
    std::optional<Service> s = find_service(service);
    return s ? call_count(*s) : 0;
}

void Gauge::clear_calls() {
    calls_.clear();
    call_counts_.fill(0);
    calls_dropped_ = 0;
}

void Gauge::fault(FaultKind kind, const std::string& message) { host_.fault(this, kind, message); }

void Gauge::log_call(Service service, std::initializer_list<int64_t> args) {
    // Counted before the capacity test, so the counts stay complete: call 4097 raises its
    // service's count and calls_dropped_ but is not listed.
    ++call_counts_[static_cast<size_t>(service)];
    if (calls_.size() == call_log_capacity) {
        ++calls_dropped_;
        return;
    }
    ServiceCall& call = calls_.emplace_back(ServiceCall{service, 0, {}});
    // Arguments beyond the fixed room of a log entry are left out.
    for (int64_t a : args)
        if (call.argument_count < call.args.size()) call.args[call.argument_count++] = a;
}

// Null if no module is loaded or it has no such resource. The data sits in a map, so the pointer
// stays valid as other sounds are added, until forget_tree clears them.
const std::vector<uint8_t>* Gauge::sound_resource(uint32_t id) {
    if (!module_) return nullptr;
    auto kept = sounds_.find(id);
    if (kept != sounds_.end()) return &kept->second;
    std::optional<std::vector<uint8_t>> data =
        module_->resources().find(ResourceType::named("SOUND"), id);
    if (!data) return nullptr;
    return &(sounds_[id] = std::move(*data));
}

void Gauge::trigger_key_event(uint32_t id, uint32_t value) {
    // The log and the event carry the same signed reading of the value: 0xFFFFFFFF becomes -1.
    log_call(Service::trigger_key_event, {id, static_cast<int32_t>(value)});
    host_.send_event(KeyEvent{id, static_cast<int32_t>(value)});
}

void Gauge::lookup_var(MODULE_VAR* var) {
    // Logged before the null check, with id 0 for a null pointer, so the refused call is counted
    // too.
    log_call(Service::lookup_var, {logged_address(var), var ? var->id : 0});
    if (var == nullptr) {
        fault(FaultKind::service_argument, "lookup_var called with a null token variable");
        return;
    }
    // The old value must be saved before the new one replaces it.
    var->var_old = var->var_value;
    var->var_value = host_.token(var->id);
}

}  // namespace host
